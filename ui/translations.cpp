#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

// The compiled-in translations live in this static library; a program
// linking it must register them explicitly, outside any namespace.
static void InitTranslationResources() {
    Q_INIT_RESOURCE(quillon_translations);
}

namespace quillon {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "quillon.translations")

// The folder of the compiled-in translations (see ui/CMakeLists.txt).
const QString kOwnFolder = QStringLiteral(":/i18n");

// A translator for the first of locale's languages that has one; owned by
// the application, which keeps a pointer once it is installed.
QTranslator* Load(const QLocale& locale, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder)) return translator;
    delete translator;
    return nullptr;
}

bool EnglishFirst(const QStringList& languages) {
    if (languages.isEmpty()) return true;
    const QLocale::Language first = QLocale(languages.front()).language();
    return first == QLocale::English || first == QLocale::C;
}

// Key names as shortcuts show them (QKeySequence::NativeText asks Qt's
// "QShortcut" context). Qt's own German leaves "Return" in English; the
// desktop says "Eingabe" ("Strg+Eingabe", as KDE shows it). Ours is asked
// first, so these win; listed here so that the translation tools keep them.
[[maybe_unused]] constexpr const char* kKeyNames[] = {
    QT_TRANSLATE_NOOP("QShortcut", "Ctrl"),
    QT_TRANSLATE_NOOP("QShortcut", "Return"),
    QT_TRANSLATE_NOOP("QShortcut", "Del"),
    QT_TRANSLATE_NOOP("QShortcut", "Esc"),
};

}  // namespace

bool InstallTranslations(const QLocale& locale) {
    InitTranslationResources();
    // The last translator installed is asked first: the English forms go in
    // first, so that any other language's words win over them.
    if (QTranslator* english =
            Load(QLocale(QLocale::English), QStringLiteral("quillon"), kOwnFolder)) {
        QCoreApplication::installTranslator(english);
    } else {
        qCWarning(lcTranslations) << "the English forms are missing from the program";
    }
    const QStringList languages = locale.uiLanguages();
    if (EnglishFirst(languages)) return true;
    QTranslator* own = Load(locale, QStringLiteral("quillon"), kOwnFolder);
    // A window half in one language and half in another is worse than one
    // in English: Qt's dialogs follow only when the window's words do.
    if (!own) return false;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (QTranslator* qt = Load(locale, QStringLiteral("qtbase"), qtFolder)) {
        QCoreApplication::installTranslator(qt);
    } else {
        qCWarning(lcTranslations).noquote()
            << "no Qt translation for" << own->language() << "in" << qtFolder;
    }
    QCoreApplication::installTranslator(own);
    return true;
}

}  // namespace quillon
