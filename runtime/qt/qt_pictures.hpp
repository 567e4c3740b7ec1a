// The pictures that designs name ("add1.gif", "down.gif", "ftp.ico",
// "AppIcon!"): a file of that name in the picture folder when the
// installation has one, else the picture drawn here for the name. Toolbar
// names carry their look in the digit before the extension: 1 normal, 4
// greyed. Internal to runtime/qt (and its tests).
#pragma once

#include <QPixmap>
#include <QString>
#include <string>

namespace rt::qt {

// The picture of `name`, `size` pixels square unless a file gives its own
// size; null only for an empty name.
QPixmap picture_of(const QString& folder, const std::string& name, int size = 32);
// Whether a picture is drawn for the name (else a plain frame stands for it).
bool drawn_picture(const std::string& name);

}  // namespace rt::qt
