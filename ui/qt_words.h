#pragma once

// The Qt window's language for the window model's words: the translator
// installed in the application (translations.h) and the locale's numbers.

#include <QCoreApplication>
#include <QLocale>

#include "message_words.h"

namespace quillon {

class QtWords : public Words {
public:
    std::string translate(const char* context, const char* source, const char* disambiguation,
                          int n) const override {
        return QCoreApplication::translate(context, source, disambiguation, n).toStdString();
    }
    std::string Number(std::int64_t value) const override {
        return QLocale().toString(static_cast<qlonglong>(value)).toStdString();
    }
};

}  // namespace quillon
