// Text at the Qt boundary: the core's Windows-1252 strings to and from QString.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace zanbex {

QString ToQt(std::string_view cp1252);
std::string FromQt(const QString& text);

// A file dialog filter as the old dialogs wrote it ("Bitmaps|*.bmp|All files|*.*") as Qt's list
// of name filters ("Bitmaps (*.bmp)", "All files (*)"). A description that already ends with
// its patterns in brackets is kept as it stands; "*.*" becomes "*"; ';' between patterns becomes
// a blank. A trailing description without pattern is dropped.
QStringList QtNameFilters(std::string_view filter);

}  // namespace zanbex
