#pragma once

// What the menu "Вставка" puts into an editor: the date and time as typed
// text, and pictures.

#include <QDateTime>
#include <QLocale>
#include <QString>

class QImage;

namespace velto::editing {

class SheetEditor;

// The user's long time format without its time zone: Qt's long formats add
// one, which the clock's text never carried.
QString longTimeFormatWithoutZone(const QLocale &locale);

// The date in the short format and the time in the long format, a space
// between and a space after: "10.12.2026 19:40:05 " with Russian settings.
QString dateTimeText(const QDateTime &moment, const QLocale &locale = QLocale::system());

// Puts the picture at the editor's selection, replacing it, as one undoable
// edit: a picture of the document, shown at its pixel size, one character
// long, kept with the document's resources so that RTF saves carry it. A null
// image, a read-only editor or an editor without room does nothing.
void insertPicture(SheetEditor &editor, const QImage &image);

}  // namespace velto::editing
