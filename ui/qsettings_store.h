/*
 * Keeps no state of its own: each read or write goes through a short-lived default QSettings,
 * which finds its place from the application's organization and name, so those must be set before
 * the first access. Reads answer nullopt when no usable value is stored, leaving the fallback to
 * the caller.
 */
#pragma once

// The core's settings kept in QSettings (~/.config/Quillon/Quillon.conf):
// flags as true and false, numbers and words as text.

#include <QSettings>
#include <QString>

#include "choices/settings.h"

namespace quillon {

class QSettingsStore : public SettingsStore {
public:
    std::optional<bool> ReadFlag(std::string_view key) const override {
        const QVariant value = Value(key);
        if (!value.isValid()) return std::nullopt;
        // Compared as lower-case text, so True and 1 both read as true, while yes gives nullopt.
        const QString text = value.toString().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
        if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
        return std::nullopt;
    }
    std::optional<std::int64_t> ReadNumber(std::string_view key) const override {
        const QVariant value = Value(key);
        bool ok = false;
        // The whole text must be a number: 12 is read, 12x gives nullopt.
        const qlonglong number = value.toLongLong(&ok);
        if (!value.isValid() || !ok) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    std::optional<std::string> ReadWord(std::string_view key) const override {
        const QVariant value = Value(key);
        if (!value.isValid()) return std::nullopt;
        return value.toString().toStdString();
    }
    void WriteFlag(std::string_view key, bool value) override { Write(key, value); }
    void WriteNumber(std::string_view key, std::int64_t value) override {
        Write(key, static_cast<qlonglong>(value));
    }
    void WriteWord(std::string_view key, const std::string& value) override {
        Write(key, QString::fromStdString(value));
    }

private:
    static QString Key(std::string_view key) {
        // The length is passed because a string_view need not end in a null character.
        return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    }
    QVariant Value(std::string_view key) const { return QSettings().value(Key(key)); }
    void Write(std::string_view key, const QVariant& value) {
        // QSettings objects in one process share pending changes, so a read straight after this
        // sees the new value.
        QSettings().setValue(Key(key), value);
    }
};

}  // namespace quillon
