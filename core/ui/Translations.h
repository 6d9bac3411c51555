#pragma once

// Qt's own texts (standard dialogs and buttons, context menus) in Brazilian Portuguese.
namespace ui {

// Loads Qt's Brazilian Portuguese catalogue into the running application, once. Called
// by every program right after its QApplication is made. False when the catalogue is not
// installed: Qt's texts then stay in English.
bool installQtTranslations();

} // namespace ui
