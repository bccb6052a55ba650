#include "qt/qt_text.h"

#include "platform/text.h"

namespace zanbex {

QString ToQt(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QStringList QtNameFilters(std::string_view filter) {
  QStringList parts = ToQt(filter).split('|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      QString pattern = p.trimmed();
      if (pattern == "*.*") pattern = "*";
      if (!pattern.isEmpty()) patterns << pattern;
    }
    if (patterns.isEmpty()) patterns << "*";
    const QString joined = patterns.join(' ');
    if (description.isEmpty()) description = joined;
    // Qt reads the patterns from the last bracket pair of the entry.
    if (description.endsWith(')') && description.contains('(')) {
      const qsizetype open = description.lastIndexOf('(');
      QString inner = description.mid(open + 1, description.size() - open - 2);
      inner.replace(';', ' ');
      inner.replace("*.*", "*");
      if (inner.simplified() == joined) {
        result << description.left(open) + '(' + joined + ')';
        continue;
      }
    }
    result << description + " (" + joined + ")";
  }
  return result;
}

}  // namespace zanbex
