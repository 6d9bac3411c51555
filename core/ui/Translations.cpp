/*
 * Loads Qt's base catalogue once; the translator, a named child of the application, is itself the
 * mark that the work is done.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool installQtTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString nome = QStringLiteral("qtbase_pt_BR");
    if (!app)
        return false;
    if (app->findChild<QTranslator *>(nome, Qt::FindDirectChildrenOnly))
        return true;
    auto *t = new QTranslator(app);
    t->setObjectName(nome);
    if (!t->load(nome, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the next call would find it by name and report success.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

} // namespace ui
