#pragma once

#include <QIcon>

namespace chat {

// The icon of Tralva's window and of Tralvahub's notification-area entry.
QIcon iconechat();

} // namespace chat
