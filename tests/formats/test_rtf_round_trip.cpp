// Every property the editor can hold is written, read back and compared, and
// a second save of what was read must give the very same bytes. LibreOffice
// reads what is written, as another program of the user's would.

#include "formats/document_properties.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include "support/base_font.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <functional>

using namespace velto::formats;

namespace {

// The document of one case: "Привет, мир" with the case's change applied to
// the word "мир" (characters 8 to 11) and a second paragraph "конец".
struct Case {
    const char *name;
    std::function<void(QTextDocument &, QTextCursor &)> apply;
    std::function<void(const QTextDocument &)> check;
};

// A cursor's charFormat is the format of the character before it, so the cursor is put one past
// the position to read the character at that position; for example, formatAt(d, 8) reads "м", the
// first letter of the changed word, and formatAt(d, 2) reads "и" in "Привет", which no case
// touches. The const_cast is only there because QTextCursor takes a non-const document; the cursor
// here only reads.
QTextCharFormat formatAt(const QTextDocument &doc, int position) {
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Anchor at 8 and position at 11 select "мир": in "Привет, мир" the letters П to т take 0 to 5,
// the comma 6, the space 7, so "мир" is 8, 9 and 10.
QTextCursor word(QTextDocument &doc) {
    QTextCursor cursor(&doc);
    cursor.setPosition(8);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    return cursor;
}

// The format starts empty and gets only what the change sets, and merging keeps every other
// property of the selected word; text outside the word keeps no property at all, which checks such
// as !hasProperty(FontWeight) at position 2 depend on.
void charCase(QTextDocument &doc, const std::function<void(QTextCharFormat &)> &change) {
    QTextCursor cursor = word(doc);
    QTextCharFormat format;
    change(format);
    cursor.mergeCharFormat(format);
}

// The format argument picks the encoding, so "JPEG" gives JPEG bytes despite the name. The image
// is one solid colour. The JPEG case compares read-back bytes with a second call using the same
// arguments, so it relies on the same image encoding to the same bytes each time.
QByteArray pngBytes(int w, int h, QColor color, const char *format = "PNG") {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Walks blocks and then fragments in document order and returns the format of the first fragment
// that is a picture. With no picture it returns a default format, which the PNG check catches
// through isValid.
QTextImageFormat firstImage(const QTextDocument &doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
    return {};
}

// A function-local static, built on the first call, so property_data and property index the same
// vector; the data column holds the index into it, not a copy of the case.
const std::vector<Case> &cases() {
    static const std::vector<Case> all = {
        {"plain text", [](QTextDocument &, QTextCursor &) {},
         [](const QTextDocument &d) {
             // No change at all: the two paragraphs must come back with nothing added, joined by
             // "\n" as toPlainText joins blocks.
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец"));
         }},
        {"bold",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
         },
         [](const QTextDocument &d) {
             // Both checks together require bold only on the word: position 2 must carry no weight
             // property at all, not even an explicit normal weight.
             QCOMPARE(formatAt(d, 8).fontWeight(), int(QFont::Bold));
             QVERIFY(!formatAt(d, 2).hasProperty(QTextFormat::FontWeight));
         }},
        {"italic",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { f.setFontItalic(true); });
         },
         [](const QTextDocument &d) { QVERIFY(formatAt(d, 8).fontItalic()); }},
        {"strikeout",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
         },
         [](const QTextDocument &d) { QVERIFY(formatAt(d, 8).fontStrikeOut()); }},
        {"size",
         [](QTextDocument &d, QTextCursor &) {
             // A half-point size: RTF stores font sizes in half points, so 17.5 must survive
             // without being rounded to a whole point.
             charCase(d, [](QTextCharFormat &f) { f.setFontPointSize(17.5); });
         },
         [](const QTextDocument &d) { QCOMPARE(formatAt(d, 8).fontPointSize(), 17.5); }},
        {"font name",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) {
                 f.setFontFamilies({QStringLiteral("Times New Roman")});
             });
         },
         [](const QTextDocument &d) {
             QCOMPARE(formatAt(d, 8).fontFamilies().toStringList(),
                      QStringList{QStringLiteral("Times New Roman")});
         }},
        {"cyrillic font name",
         [](QTextDocument &d, QTextCursor &) {
             // A family name in Cyrillic, with Ё, which has to pass through the font table and be
             // read back as the same string.
             charCase(
                 d, [](QTextCharFormat &f) { f.setFontFamilies({QStringLiteral("Шрифт Ёлка")}); });
         },
         [](const QTextDocument &d) {
             QCOMPARE(formatAt(d, 8).fontFamilies().toStringList(),
                      QStringList{QStringLiteral("Шрифт Ёлка")});
         }},
        {"charset and pitch",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) {
                 f.setFontFamilies({QStringLiteral("Courier New")});
                 // A charset and pitch given to a Cyrillic word; the plain-text check below makes
                 // sure the charset placed on the word does not change how its letters read back.
                 setFontCharset(f, 0);
                 setFontPitch(f, FontPitch::Fixed);
             });
         },
         [](const QTextDocument &d) {
             QCOMPARE(fontCharset(formatAt(d, 8)), 0);
             QCOMPARE(fontPitch(formatAt(d, 8)), FontPitch::Fixed);
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец"));
         }},
        {"text colour",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { f.setForeground(QColor(200, 10, 30)); });
         },
         [](const QTextDocument &d) {
             // Position 2 must have no brush at all, so colour appears only where it was set and
             // uncoloured text does not come back with an explicit colour.
             QCOMPARE(formatAt(d, 8).foreground().color(), QColor(200, 10, 30));
             QCOMPARE(formatAt(d, 2).foreground().style(), Qt::NoBrush);
         }},
        {"highlight colour",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 0)); });
         },
         [](const QTextDocument &d) {
             QCOMPARE(formatAt(d, 8).background().color(), QColor(255, 255, 0));
         }},
        {"underline colour",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) {
                 // Wave kind with a colour of its own: the colour is checked along with the kind,
                 // so the two must be written and read together.
                 setUnderlineKind(f, UnderlineKind::Wave);
                 f.setUnderlineColor(QColor(0, 0, 255));
             });
         },
         [](const QTextDocument &d) {
             QCOMPARE(underlineKind(formatAt(d, 8)), UnderlineKind::Wave);
             QCOMPARE(formatAt(d, 8).underlineColor(), QColor(0, 0, 255));
         }},
        {"superscript",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) {
                 f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             });
         },
         [](const QTextDocument &d) {
             QCOMPARE(formatAt(d, 8).verticalAlignment(), QTextCharFormat::AlignSuperScript);
         }},
        {"subscript",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) {
                 f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
             });
         },
         [](const QTextDocument &d) {
             QCOMPARE(formatAt(d, 8).verticalAlignment(), QTextCharFormat::AlignSubScript);
         }},
        {"raised",
         [](QTextDocument &d, QTextCursor &) {
             // Only the first argument, 6, is compared after reading back.
             charCase(d, [](QTextCharFormat &f) { setVerticalOffset(f, 6, 10); });
         },
         [](const QTextDocument &d) { QCOMPARE(verticalOffset(formatAt(d, 8)), 6); }},
        {"lowered",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { setVerticalOffset(f, -4, 10); });
         },
         [](const QTextDocument &d) { QCOMPARE(verticalOffset(formatAt(d, 8)), -4); }},
        {"centred",
         [](QTextDocument &d, QTextCursor &) {
             // A cursor at position 0 with no selection merges the alignment into the first block
             // only; the check also requires the second paragraph to stay left aligned.
             QTextBlockFormat f;
             f.setAlignment(Qt::AlignHCenter);
             QTextCursor(&d).mergeBlockFormat(f);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                      Qt::AlignHCenter);
             QCOMPARE(d.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                      Qt::AlignLeft);
         }},
        {"right aligned",
         [](QTextDocument &d, QTextCursor &) {
             QTextBlockFormat f;
             f.setAlignment(Qt::AlignRight);
             QTextCursor(&d).mergeBlockFormat(f);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                      Qt::AlignRight);
         }},
        {"indents",
         [](QTextDocument &d, QTextCursor &) {
             // First line at 24 pt, following lines 12 pt further, right 6 pt.
             QTextBlockFormat f;
             f.setLeftMargin(48);
             f.setTextIndent(-16);
             f.setRightMargin(8);
             QTextCursor(&d).mergeBlockFormat(f);
         },
         [](const QTextDocument &d) {
             // Exact comparisons: the margins and the negative first-line indent must come back
             // with no rounding.
             const QTextBlockFormat f = d.begin().blockFormat();
             QCOMPARE(f.leftMargin(), 48.0);
             QCOMPARE(f.textIndent(), -16.0);
             QCOMPARE(f.rightMargin(), 8.0);
         }},
        {"right to left",
         [](QTextDocument &d, QTextCursor &) {
             QTextBlockFormat f;
             f.setLayoutDirection(Qt::RightToLeft);
             QTextCursor(&d).mergeBlockFormat(f);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().blockFormat().layoutDirection(), Qt::RightToLeft);
         }},
        {"bullets",
         [](QTextDocument &d, QTextCursor &) {
             // Selecting from start to end puts both paragraphs into one list; the check requires
             // both blocks to share that list.
             QTextCursor c(&d);
             c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             c.createList(QTextListFormat::ListDisc);
         },
         [](const QTextDocument &d) {
             QVERIFY(d.begin().textList());
             QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListDisc);
             QCOMPARE(d.begin().textList(), d.lastBlock().textList());
             // Bullets must not turn into text in the read document: the plain text must be
             // unchanged.
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец"));
         }},
        {"decimal numbering",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             c.createList(QTextListFormat::ListDecimal);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.lastBlock().textList()->format().style(), QTextListFormat::ListDecimal);
             // itemNumber counts from 0, so 1 means the second paragraph continues the same list
             // instead of starting a new one.
             QCOMPARE(d.lastBlock().textList()->itemNumber(d.lastBlock()), 1);
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец"));
         }},
        {"small letters",
         [](QTextDocument &d, QTextCursor &) {
             // With no selection only the first paragraph becomes a list item; the check requires
             // the second paragraph to stay outside any list.
             QTextCursor(&d).createList(QTextListFormat::ListLowerAlpha);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListLowerAlpha);
             QVERIFY(!d.lastBlock().textList());
         }},
        {"capital letters",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor(&d).createList(QTextListFormat::ListUpperAlpha);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListUpperAlpha);
         }},
        {"small roman",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor(&d).createList(QTextListFormat::ListLowerRoman);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListLowerRoman);
         }},
        {"capital roman",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor(&d).createList(QTextListFormat::ListUpperRoman);
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListUpperRoman);
         }},
        {"nested list",
         [](QTextDocument &d, QTextCursor &) {
             // First an outer decimal list over both paragraphs, then two new paragraphs between
             // them moved into an inner list. The expected order is "Привет, мир" as outer item 0,
             // "а" and "б" as inner items, and "конец" as outer item 1.
             QTextCursor c(&d);
             c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             c.createList(QTextListFormat::ListDecimal);
             // The cursor is reset to a plain position in the first block because it still
             // selected the whole document after createList.
             c = QTextCursor(d.begin());
             c.movePosition(QTextCursor::EndOfBlock);
             c.insertBlock();
             c.insertText(QStringLiteral("а"));
             QTextListFormat inner;
             inner.setStyle(QTextListFormat::ListLowerAlpha);
             inner.setIndent(2);
             // After createList the current block belongs to the inner list; the block inserted
             // next, "б", is expected in that same list.
             c.createList(inner);
             c.insertBlock();
             c.insertText(QStringLiteral("б"));
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nа\nб\nконец"));
             const QTextBlock a = d.begin().next();
             QTextList *outer = d.begin().textList();
             QTextList *inner = a.textList();
             QVERIFY(outer && inner && outer != inner);
             QCOMPARE(inner->format().indent(), 2);
             QCOMPARE(inner->format().style(), QTextListFormat::ListLowerAlpha);
             QCOMPARE(a.next().textList(), inner);
             QCOMPARE(inner->itemNumber(a), 0);
             QCOMPARE(d.lastBlock().textList(), outer);
             // The outer list was made from a style alone, and the check expects indent 1 for it
             // after reading back.
             QCOMPARE(outer->format().indent(), 1);
             QCOMPARE(outer->itemNumber(d.lastBlock()), 1);
         }},
        {"png picture",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             // Position 7 is the space after the comma, so the picture goes between "," and "
             // мир".
             c.setPosition(7);
             QTextImageFormat f;
             const QByteArray png = pngBytes(20, 10, Qt::red);
             d.addResource(QTextDocument::ImageResource, QUrl("inserted"), QImage::fromData(png));
             f.setName(QStringLiteral("inserted"));
             // No width or height is set on the format, so the 20 by 10 expected after reading
             // back has to come from the picture itself.
             c.insertImage(f);
         },
         [](const QTextDocument &d) {
             const QTextImageFormat f = firstImage(d);
             QVERIFY(f.isValid());
             QCOMPARE(f.width(), 20.0);
             QCOMPARE(f.height(), 10.0);
             // The resource is looked up under whatever name the read format carries, so the
             // reader must register the picture under the name it gives the format.
             const QImage image =
                 d.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
             QCOMPARE(image.size(), QSize(20, 10));
             QCOMPARE(image.pixelColor(3, 3), QColor(Qt::red));
         }},
        {"jpeg picture scaled",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             c.setPosition(7);
             // A 16 by 16 JPEG shown at 32 by 8: the display size differs from the pixel size, and
             // the raw bytes and the kind travel in properties of the format.
             const QByteArray jpeg = pngBytes(16, 16, Qt::blue, "JPEG");
             QTextImageFormat f;
             f.setName(QStringLiteral("jpeg"));
             f.setWidth(32);
             f.setHeight(8);
             f.setProperty(PictureDataProperty, jpeg);
             f.setProperty(PictureKindProperty, QStringLiteral("jpegblip"));
             d.addResource(QTextDocument::ImageResource, QUrl("jpeg"), QImage::fromData(jpeg));
             c.insertImage(f);
         },
         [](const QTextDocument &d) {
             const QTextImageFormat f = firstImage(d);
             QCOMPARE(f.stringProperty(PictureKindProperty), QStringLiteral("jpegblip"));
             QCOMPARE(f.width(), 32.0);
             QCOMPARE(f.height(), 8.0);
             // The read bytes must equal a fresh encoding byte for byte, so the data has to be
             // kept as given rather than re-encoded from the decoded image.
             QCOMPARE(f.property(PictureDataProperty).toByteArray(),
                      pngBytes(16, 16, Qt::blue, "JPEG"));
         }},
        {"kept metafile",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             c.setPosition(7);
             // Picture data with no image resource at all: only its bytes, kind and sizes are
             // stored in the format.
             QTextImageFormat f;
             f.setName(QStringLiteral("meta"));
             f.setWidth(40);
             f.setHeight(30);
             f.setProperty(PictureDataProperty, QByteArray("\x01\x00\x09\x00\xff\x7f", 6));
             f.setProperty(PictureKindProperty, QStringLiteral("wmetafile8"));
             f.setProperty(PictureSourceWidthProperty, 1058);
             f.setProperty(PictureSourceHeightProperty, 794);
             c.insertImage(f);
         },
         [](const QTextDocument &d) {
             const QTextImageFormat f = firstImage(d);
             QCOMPARE(f.stringProperty(PictureKindProperty), QStringLiteral("wmetafile8"));
             QCOMPARE(f.property(PictureDataProperty).toByteArray(),
                      QByteArray("\x01\x00\x09\x00\xff\x7f", 6));
             // The source width and the display width, 40, are checked separately, so the two must
             // not be mixed up when written or read.
             QCOMPARE(f.intProperty(PictureSourceWidthProperty), 1058);
             QCOMPARE(f.width(), 40.0);
         }},
        {"characters outside windows-1251",
         [](QTextDocument &, QTextCursor &c) {
             c.movePosition(QTextCursor::End);
             // The cursor passed in already sits at the end of "конец". The text mixes CJK,
             // currency, trademark, an emoji taking two UTF-16 units, and Latin letters with
             // diacritics.
             c.insertText(QStringLiteral(" 漢字 € ™ 😀 ünï"));
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.lastBlock().text(), QStringLiteral("конец 漢字 € ™ 😀 ünï"));
         }},
        {"special characters",
         [](QTextDocument &, QTextCursor &c) {
             c.movePosition(QTextCursor::End);
             // A tab, the braces and backslash that make up RTF syntax, a no-break space, a soft
             // hyphen, a non-breaking hyphen and a line separator, all inside one paragraph,
             // followed by guillemets and an em dash.
             c.insertText(QStringLiteral("\t{a}\\b\u00A0c\u00ADd\u2011e\u2028f «»—"));
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.lastBlock().text(),
                      QStringLiteral("конец\t{a}\\b\u00A0c\u00ADd\u2011e\u2028f «»—"));
         }},
        {"raised empty paragraph",
         [](QTextDocument &, QTextCursor &c) {
             QTextCharFormat raised;
             raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             // The cursor is at the end of "конец". The first new block is empty and gets a raised
             // format of its own; the second goes back to a plain format before "после" is typed.
             c.insertBlock(QTextBlockFormat(), raised);
             c.insertBlock(QTextBlockFormat(), QTextCharFormat());
             c.insertText(QStringLiteral("после"));
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец\n\nпосле"));
             // The empty paragraph's own format must stay raised, with no text to carry it.
             QCOMPARE(d.lastBlock().previous().charFormat().verticalAlignment(),
                      QTextCharFormat::AlignSuperScript);
             // Position 19 is "п": "Привет, мир" takes 0 to 10, its break 11, "конец" 12 to 16,
             // its break 17, the empty paragraph 18.
             QCOMPARE(formatAt(d, 19).verticalAlignment(), QTextCharFormat::AlignNormal);
         }},
        {"empty paragraphs",
         [](QTextDocument &, QTextCursor &c) {
             c.movePosition(QTextCursor::End);
             c.insertBlock();
             c.insertBlock();
         },
         [](const QTextDocument &d) {
             // Two empty paragraphs at the end must not be dropped: the count is 4, and the text
             // ends with two line breaks.
             QCOMPARE(d.blockCount(), 4);
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец\n\n"));
         }},
    };
    return all;
}

// A document of plain paragraphs and list items. Items of one style and
// level follow on in one list until a plain paragraph or a shallower item
// ends it, as they do when typed.
struct Item {
    QString text;
    // Undefined style marks a plain paragraph, one outside any list.
    QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    // Levels count from 1 for the top level and become the list indent.
    int level = 1;
};

// open[level] holds the list that the last item at that level joined; index 0 stays unused. Levels
// must stay from 0 to 9 for the indexing to stay inside the ten entries.
void fillDocument(QTextDocument &doc, const std::vector<Item> &items) {
    QTextCursor cursor(&doc);
    std::vector<QTextList *> open(10, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        // The first item's text goes into the block the document already has. Each later item gets
        // a new block with empty block and character formats, so it takes no format from the
        // previous block.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(item.text);
        if (item.style == QTextListFormat::ListStyleUndefined) {
            // A plain paragraph closes every open list, so the next item of any style starts a
            // list of its own.
            std::fill(open.begin(), open.end(), nullptr);
            continue;
        }
        // Lists deeper than this item are closed. In "nested numbers", "three" clears level 2, so
        // "three.a" starts a new inner list numbered from 1 again.
        std::fill(open.begin() + item.level + 1, open.end(), nullptr);
        QTextList *&list = open[item.level];
        // Same level and same style continues the list; any other style at that level starts a new
        // list, so bullets straight after numbers get a list of their own.
        if (list && list->format().style() == item.style) {
            list->add(cursor.block());
        } else {
            QTextListFormat format;
            format.setStyle(item.style);
            format.setIndent(item.level);
            // The list is stored through the reference, so later items at this level find it.
            list = cursor.createList(format);
        }
    }
}

// The text LibreOffice makes of each file, line by line without the
// indentation; all files in one run, as each start costs seconds.
QList<QStringList> libreOfficeLines(const QList<QByteArray> &files) {
    // The result is filled only after soffice has finished, so a failed write or a timeout returns
    // an empty list, which the caller checks against the number of files.
    QList<QStringList> result;
    QTemporaryDir dir;
    // The profile location is passed as a file URL inside the temporary directory, so it is
    // removed with the directory.
    QStringList args{QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("txt:Text (encoded):UTF8"),
                     QStringLiteral("--outdir"),
                     dir.filePath("out")};
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Inputs are named file0.rtf, file1.rtf and so on, so the output of input i can be found
        // by the same number after conversion.
        const QString path = dir.filePath(QStringLiteral("file%1.rtf").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(files[i]) != files[i].size())
            return result;
        args << path;
    }
    QProcess soffice;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home and profile of its own: an instance already running for the
    // user would take the files, a locked profile would stop the run.
    env.insert(QStringLiteral("HOME"), dir.filePath("home"));
    soffice.setProcessEnvironment(env);
    soffice.start(QStringLiteral("soffice"), args);
    // After 60 seconds the process is killed and awaited, so it does not outlive the temporary
    // directory it works in.
    if (!soffice.waitForFinished(60000)) {
        soffice.kill();
        soffice.waitForFinished();
        return result;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The conversion keeps the base name and changes the extension, so out/fileN.txt belongs
        // to input N; a missing output file gives an empty line list for that entry.
        QFile file(dir.filePath(QStringLiteral("out/file%1.txt").arg(i)));
        QStringList lines;
        if (file.open(QIODevice::ReadOnly)) {
            // The byte order mark is removed and each line is trimmed, which drops the indentation
            // of nested items. Only trailing empty lines are removed; an empty line between others
            // stays, as the empty lowered paragraph expects.
            const QString text = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF));
            for (const QString &line : text.split(QLatin1Char('\n'))) lines << line.trimmed();
            while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        }
        result << lines;
    }
    return result;
}

// Raised and lowered text within a paragraph, raised text ending one and an
// empty lowered paragraph, each followed by more text.
void fillRaisedAndLowered(QTextDocument &doc) {
    // Expected text: "AsupBsubC", "end" and an empty paragraph, then "next". Every run gets its
    // format explicitly, so no run takes its format from the one before.
    QTextCursor cursor(&doc);
    QTextCharFormat raised;
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat lowered;
    lowered.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText(QStringLiteral("A"), QTextCharFormat());
    cursor.insertText(QStringLiteral("sup"), raised);
    cursor.insertText(QStringLiteral("B"), QTextCharFormat());
    cursor.insertText(QStringLiteral("sub"), lowered);
    cursor.insertText(QStringLiteral("C"), QTextCharFormat());
    // The new block gets an empty character format so "end" carries only the raised format passed
    // with it.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QStringLiteral("end"), raised);
    // An empty paragraph whose own format is lowered; the following plain block gives the text
    // after it.
    cursor.insertBlock(QTextBlockFormat(), lowered);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QStringLiteral("next"));
}

QByteArray fixture(const QString &name) {
    // VELTO_FORMATS_DATA is joined to a string literal, so it has to expand to a literal itself.
    QFile file(QStringLiteral(VELTO_FORMATS_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

struct LibreOfficeCase {
    const char *name;
    std::function<void(QTextDocument &)> build;
    // The lines expected from LibreOffice's text export of the written file, trimmed as
    // libreOfficeLines trims them.
    QStringList lines;
    // A file LibreOffice wrote, which it must show as it shows the copy.
    const char *original = nullptr;
};

QList<LibreOfficeCase> libreOfficeCases() {
    using S = QTextListFormat;
    // Turns items into a build function; the vector is captured by value, so it outlives the
    // argument.
    auto items = [](std::vector<Item> all) {
        return [all](QTextDocument &doc) { fillDocument(doc, all); };
    };
    // Expected lines show bullets as "•" and numbers with a period; inner lists restart at 1, and
    // text after raised and lowered runs must still appear.
    return {
        {"bullets",
         items({{"before"}, {"one", S::ListDisc}, {"two", S::ListDisc}, {"after"}}),
         {"before", "• one", "• two", "after"}},
        {"numbers",
         items({{"before"},
                {"one", S::ListDecimal},
                {"two", S::ListDecimal},
                {"three", S::ListDecimal},
                {"after"}}),
         {"before", "1. one", "2. two", "3. three", "after"}},
        {"nested numbers",
         items({{"one", S::ListDecimal},
                {"two", S::ListDecimal},
                {"two.a", S::ListDecimal, 2},
                {"two.b", S::ListDecimal, 2},
                {"three", S::ListDecimal},
                {"three.a", S::ListDecimal, 2},
                {"end"}}),
         {"1. one", "2. two", "1. two.a", "2. two.b", "3. three", "1. three.a", "end"}},
        {"numbers, bullets, numbers",
         items({{"n1", S::ListDecimal},
                {"n2", S::ListDecimal},
                {"mid"},
                {"b1", S::ListDisc},
                {"b2", S::ListDisc},
                {"mid"},
                {"m1", S::ListDecimal},
                {"m2", S::ListDecimal}}),
         {"1. n1", "2. n2", "mid", "• b1", "• b2", "mid", "1. m1", "2. m2"}},
        {"letters and roman",
         items({{"a1", S::ListLowerAlpha},
                {"a2", S::ListLowerAlpha},
                {"mid"},
                {"r1", S::ListUpperRoman},
                {"r2", S::ListUpperRoman}}),
         {"a. a1", "b. a2", "mid", "I. r1", "II. r2"}},
        {"superscript and subscript", fillRaisedAndLowered, {"AsupBsubC", "end", "", "next"}},
        {"LibreOffice's own lists",
         [](QTextDocument &doc) {
             // The fixture is read with the editor's reader; its written copy is then compared
             // with what LibreOffice shows of the fixture itself.
             readRtf(fixture(QStringLiteral("libreoffice_lists.rtf")), doc, baseFont(), baseColor);
         },
         {"Покупки:", "• хлеб", "• молоко", "• сыр", "Шаги", "1. открыть", "2. выбрать",
          "1. первый файл", "2. второй файл", "3. сохранить", "• фрукты", "◦ яблоки", "◦ груши",
          "• овощи", "Конец"},
         "libreoffice_lists.rtf"},
    };
}

}  // namespace

// Qt Test runs the private slots in declaration order; each slot ending in _data supplies the rows
// of the slot with the same name without it.
class TestRtfRoundTrip : public QObject {
    Q_OBJECT

private slots:
    // Rows 0 to n-1 are the cases; rows 1001 to 1009 are underline kinds, cast back to
    // UnderlineKind in property(). The offset keeps the two sets apart as long as fewer than 1000
    // cases exist.
    void property_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << int(i);
        // These names only label the rows; the value tested is the enum value kind.
        const char *kinds[] = {"single",   "words",        "double", "dotted", "dash",
                               "dash-dot", "dash-dot-dot", "wave",   "thick"};
        for (int kind = 1; kind <= 9; ++kind)
            QTest::addRow("underline %s", kinds[kind - 1]) << 1000 + kind;
    }

    // For each row: build, write, read into a fresh document, check it, compare the text
    // extraction, then write again and require identical bytes.
    void property() {
        QFETCH(int, index);
        QTextDocument doc;
        // The base font is set on both documents so the original and the read document start
        // alike.
        doc.setDefaultFont(baseFont());
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("Привет, мир"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("конец"));
        if (index >= 1000) {
            // Underline rows change only "мир"; the check after reading also requires position 2
            // to have no underline.
            charCase(doc, [&](QTextCharFormat &f) {
                setUnderlineKind(f, static_cast<UnderlineKind>(index - 1000));
            });
        } else {
            cases()[index].apply(doc, cursor);
        }

        const QByteArray first = writeRtf(doc, baseFont(), baseColor);
        QTextDocument read;
        read.setDefaultFont(baseFont());
        QVERIFY(readRtf(first, read, baseFont(), baseColor));
        if (index >= 1000) {
            QCOMPARE(underlineKind(formatAt(read, 8)), static_cast<UnderlineKind>(index - 1000));
            QCOMPARE(underlineKind(formatAt(read, 2)), UnderlineKind::None);
        } else {
            cases()[index].check(read);
            // On failure the written RTF is printed so the bytes behind the failure can be seen.
            if (QTest::currentTestFailed())
                qWarning().noquote() << first;
        }
        // The block count must match, so no paragraph may be lost or added by writing and reading.
        QCOMPARE(read.blockCount(), doc.blockCount());
        // toRawText keeps U+2029 between blocks, so it is turned into "\n", and picture
        // placeholders are removed. Unlike toPlainText it keeps no-break spaces and line
        // separators as they are, so the special-characters case compares them too.
        QCOMPARE(readRtfText(first), read.toRawText()
                                         .replace(QChar::ParagraphSeparator, '\n')
                                         .remove(QChar::ObjectReplacementCharacter));

        const QByteArray second = writeRtf(read, baseFont(), baseColor);
        // Any property lost or changed in reading shows up here as different bytes.
        QCOMPARE(second, first);
    }

    // Text without formatting of its own follows the base font of the editor
    // that reads it; the writer gives it the writer's base font.
    void baseFontTravelsWithTheFile() {
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("текст"));
        const QFont courier(QStringLiteral("Courier New"), 14);
        // Written with a base font and colour unlike those of the reader below.
        const QByteArray rtf = writeRtf(doc, courier, QColor(Qt::darkGreen));
        QTextDocument read;
        QVERIFY(readRtf(rtf, read, baseFont(), baseColor));
        // A reader with a different base font must see family, size and colour explicitly on the
        // text.
        const QTextCharFormat f = formatAt(read, 1);
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        QCOMPARE(f.fontPointSize(), 14.0);
        QCOMPARE(f.foreground().color(), QColor(Qt::darkGreen));

        QTextDocument same;
        // Read with the same base as the writer, the text must carry none of these properties:
        // what matches the reader's base is left out.
        QVERIFY(readRtf(rtf, same, courier, QColor(Qt::darkGreen)));
        QVERIFY(!formatAt(same, 1).hasProperty(QTextFormat::FontFamilies));
        QVERIFY(!formatAt(same, 1).hasProperty(QTextFormat::FontPointSize));
        QCOMPARE(formatAt(same, 1).foreground().style(), Qt::NoBrush);
    }

    // Lists are written as current word processors write them: \ls and \ilvl
    // for readers that know lists, a plain \listtext number for those that
    // do not, and nothing besides that a reader could number a second time.
    void listsAsWordProcessorsWriteThem() {
        QTextDocument doc;
        // "two" continues the first list because the level 2 item only closes deeper levels; "dot"
        // starts a third list by style, so the expected marks are \ls1, \ls2, \ls1, \ls3.
        fillDocument(doc, {{"one", QTextListFormat::ListDecimal},
                           {"inner", QTextListFormat::ListDecimal, 2},
                           {"two", QTextListFormat::ListDecimal},
                           {"dot", QTextListFormat::ListDisc}});
        const QByteArray rtf = writeRtf(doc, baseFont(), baseColor);
        // The check on \pn alone also covers \pntext.
        QVERIFY2(!rtf.contains("\\pntext") && !rtf.contains("\\pn"), rtf.constData());
        QVERIFY2(!rtf.contains("{\\*\\listtext"), rtf.constData());
        QVERIFY2(
            rtf.contains(
                "\\ls1\\plain\\f0\\fs20\\cf1 {\\listtext\\plain\\f0\\fs20\\cf1 1.\\tab}one\\par"),
            rtf.constData());
        // Level 2 in the document is written as \ilvl1: RTF counts list levels from 0.
        QVERIFY2(rtf.contains("\\ls2\\ilvl1\\plain\\f0\\fs20\\cf1 "
                              "{\\listtext\\plain\\f0\\fs20\\cf1 1.\\tab}inner"),
                 rtf.constData());
        QVERIFY2(rtf.contains(
                     "\\ls1\\plain\\f0\\fs20\\cf1 {\\listtext\\plain\\f0\\fs20\\cf1 2.\\tab}two"),
                 rtf.constData());
        // The bullet's number text uses font \f1 instead of the text font \f0.
        QVERIFY2(
            rtf.contains(
                "\\ls3\\plain\\f0\\fs20\\cf1 {\\listtext\\plain\\f1\\fs20\\cf1 \\'b7\\tab}dot"),
            rtf.constData());
        // The nested list has nine levels, its own numbered by itself.
        const qsizetype second = rtf.indexOf("{\\list\\listtemplateid2");
        // Cuts the second list definition from its \listtemplateid2 up to its \listid2} so only
        // its levels are counted.
        const QByteArray nested = rtf.mid(second, rtf.indexOf("\\listid2}", second) - second);
        QCOMPARE(nested.count("{\\listlevel"), 9);
        // The indents are in twips: a hanging first line of 360 and a left indent of 720.
        QVERIFY(nested.contains("{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"));
    }

    // Files saved before lists were written this way read as the same lists.
    void earlierListFilesRead() {
        // A file with \pntext and \*\pn groups and a starred \*\listtext beside each \ls, all of
        // which the reader must pass over to get the same lists.
        const QByteArray earlier(
            "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{"
            "\\f0\\fnil\\fcharset204\\fprq0 "
            "Arial;}{\\f1\\fnil\\fcharset2\\fprq2 Symbol;}}\r\n"
            "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
            "{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc0\\leveljc0"
            "\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360"
            "\\li360}\\listid1}{\\list\\listtemplateid2\\listsimple{"
            "\\listlevel\\levelnfc23\\leveljc0"
            "\\levelfollow0\\levelstartat1{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-"
            "360\\li360}"
            "\\listid2}{\\list\\listtemplateid3\\listsimple{\\listlevel\\levelnfc4\\leveljc0"
            "\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360"
            "\\li360}\\listid3}}\r\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{"
            "\\listoverride"
            "\\listid2\\listoverridecount0\\ls2}{\\listoverride\\listid3\\listoverridecount0\\ls3}}"
            "\r\n"
            "\\viewkind4\\uc1\r\n"
            "\\pard\\ltrpar\\ql\\ls1\\plain\\f0\\fs20\\cf1 {\\pntext\\f0 "
            "1.\\tab}{\\*\\pn\\pnlvlbody"
            "\\pnindent360\\pnstart1\\pndec{\\pntxta.}}{\\*\\listtext\\f0 1.\\tab}n1\\par\r\n"
            "\\pard\\ltrpar\\ql\\ls1\\plain\\f0\\fs20\\cf1 {\\pntext\\f0 "
            "2.\\tab}{\\*\\pn\\pnlvlbody"
            "\\pnindent360\\pnstart1\\pndec{\\pntxta.}}{\\*\\listtext\\f0 2.\\tab}n2\\par\r\n"
            "\\pard\\ltrpar\\ql\\plain\\f0\\fs20\\cf1 mid\\par\r\n"
            "\\pard\\ltrpar\\ql\\ls2\\plain\\f0\\fs20\\cf1 {\\pntext\\f1 "
            "\\'b7\\tab}{\\*\\pn\\pnlvlblt"
            "\\pnf1\\pnindent360{\\pntxtb\\'b7}}{\\*\\listtext\\f1 \\'b7\\tab}b1\\par\r\n"
            "\\pard\\ltrpar\\ql\\ls2\\plain\\f0\\fs20\\cf1 {\\pntext\\f1 "
            "\\'b7\\tab}{\\*\\pn\\pnlvlblt"
            "\\pnf1\\pnindent360{\\pntxtb\\'b7}}{\\*\\listtext\\f1 \\'b7\\tab}b2\\par\r\n"
            "\\pard\\ltrpar\\ql\\ls3\\plain\\f0\\fs20\\cf1 {\\pntext\\f0 "
            "a.\\tab}{\\*\\pn\\pnlvlbody"
            "\\pnindent360\\pnstart1\\pnlcltr{\\pntxta.}}{\\*\\listtext\\f0 a.\\tab}a1\\par\r\n"
            "\\pard\\ltrpar\\ql\\ls3\\plain\\f0\\fs20\\cf1 {\\pntext\\f0 "
            "b.\\tab}{\\*\\pn\\pnlvlbody"
            "\\pnindent360\\pnstart1\\pnlcltr{\\pntxta.}}{\\*\\listtext\\f0 b.\\tab}a2\\par\r\n"
            "}\r\n");
        QTextDocument original;
        // "a1" follows "b2" without a plain paragraph; the style change alone starts the third
        // list, matching \ls3 in the file above.
        fillDocument(original, {{"n1", QTextListFormat::ListDecimal},
                                {"n2", QTextListFormat::ListDecimal},
                                {"mid"},
                                {"b1", QTextListFormat::ListDisc},
                                {"b2", QTextListFormat::ListDisc},
                                {"a1", QTextListFormat::ListLowerAlpha},
                                {"a2", QTextListFormat::ListLowerAlpha}});
        const QByteArray current = writeRtf(original, baseFont(), baseColor);
        // The two files really differ, so the comparisons below test reading, not identical input.
        QVERIFY(current != earlier);
        QTextDocument fromEarlier;
        QTextDocument fromCurrent;
        QVERIFY(readRtf(earlier, fromEarlier, baseFont(), baseColor));
        QVERIFY(readRtf(current, fromCurrent, baseFont(), baseColor));
        QCOMPARE(fromEarlier.toPlainText(), QStringLiteral("n1\nn2\nmid\nb1\nb2\na1\na2"));
        // The text extraction must skip both the numbering groups and the starred groups in the
        // same way.
        QCOMPARE(readRtfText(earlier), readRtfText(current));
        // Read alike down to every list and number: saved again, both give
        // what the document itself gives.
        QCOMPARE(writeRtf(fromEarlier, baseFont(), baseColor), current);
        QCOMPARE(writeRtf(fromCurrent, baseFont(), baseColor), current);
    }

    // Superscript and subscript end with \nosupersub before \plain or \par:
    // LibreOffice loses the rest of a paragraph that \plain or \par ends
    // raised. A raised empty paragraph keeps its group.
    void scriptEndsBeforePlainAndPar() {
        QTextDocument doc;
        fillRaisedAndLowered(doc);
        const QByteArray rtf = writeRtf(doc, baseFont(), baseColor);
        // A raised run that \plain or \par ends without \nosupersub; the
        // \par that closes a group of its own is fine.
        static const QRegularExpression unclosed(QStringLiteral(
            R"(\\(?:super|sub)(?![a-z])(?:(?!\\nosupersub)[^{}])*\\(?:plain|par)(?![a-z])(?!\}))"));
        // Latin-1 maps each byte to one character, so offsets and the quoted match stay byte for
        // byte.
        const QRegularExpressionMatch match = unclosed.match(QString::fromLatin1(rtf));
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured()));
        QVERIFY2(rtf.contains("\\super sup\\nosupersub\\plain"), rtf.constData());
        QVERIFY2(rtf.contains("\\super end\\nosupersub\\par"), rtf.constData());
        // The empty lowered paragraph keeps its lowered format inside a group of its own.
        QVERIFY2(rtf.contains("{\\sub\\par}"), rtf.constData());
        QCOMPARE(readRtfText(rtf), QStringLiteral("AsupBsubC\nend\n\nnext"));
    }

    // What LibreOffice shows of what is written: the kind of each list, its
    // numbers, nested lists numbered on their own, text after raised text,
    // and of a file it wrote itself, the same marks and texts as of that file.
    void libreOfficeReads_data() {
        // The expected lines are a data column as well, so a failing row reports them.
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("lines");
        const auto rows = libreOfficeCases();
        for (qsizetype i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].name) << int(i) << rows[i].lines;
    }

    // A row that fails here fails the run instead of being skipped.
    void libreOfficeReads() {
        QFETCH(int, index);
        QFETCH(QStringList, lines);
        // Not skipped: scripts/install-deps.sh installs LibreOffice, and a
        // check that quietly stops running lets faults through unseen.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
                 "LibreOffice (soffice) is not installed: run scripts/install-deps.sh");
        // Every copy first, then the originals, in one run of soffice.
        static const QList<QStringList> shown = [] {
            QList<QByteArray> files;
            QList<QByteArray> originals;
            for (const LibreOfficeCase &row : libreOfficeCases()) {
                QTextDocument doc;
                row.build(doc);
                files << writeRtf(doc, baseFont(), baseColor);
                if (row.original)
                    originals << fixture(QString::fromLatin1(row.original));
            }
            return libreOfficeLines(files + originals);
        }();
        const QList<LibreOfficeCase> rows = libreOfficeCases();
        // One result per written copy plus one per fixture; the empty list from a failed
        // conversion fails this check.
        QVERIFY2(shown.size() == rows.size() + std::count_if(rows.begin(), rows.end(),
                                                             [](const LibreOfficeCase &row) {
                                                                 return row.original != nullptr;
                                                             }),
                 "soffice did not convert the files");
        QCOMPARE(shown[index], lines);
        if (rows[index].original) {
            // Fixtures follow all copies in row order, so the fixture of row i sits after the
            // copies at the count of earlier rows with fixtures; with seven rows and only the last
            // having one, it is shown[7].
            const auto before =
                std::count_if(rows.begin(), rows.begin() + index,
                              [](const LibreOfficeCase &row) { return row.original != nullptr; });
            QCOMPARE(shown[rows.size() + before], lines);
        }
    }

    void encodingOfText() {
        QTextDocument doc;
        // Two Cyrillic letters and one CJK character.
        QTextCursor(&doc).insertText(QStringLiteral("Ая漢"));
        const QByteArray rtf = writeRtf(doc, baseFont(), baseColor);
        QVERIFY(rtf.contains("\\ansicpg1251"));
        QVERIFY(rtf.contains("\\fcharset204"));
        QVERIFY(rtf.contains("\\'c0\\'ff\\u28450?"));
    }

    void emptyDocument() {
        QTextDocument doc;
        const QByteArray rtf = writeRtf(doc, baseFont(), baseColor);
        QTextDocument read;
        // The target already holds text, so reading must replace the content instead of appending
        // to it.
        QTextCursor(&read).insertText(QStringLiteral("old"));
        QVERIFY(readRtf(rtf, read, baseFont(), baseColor));
        // An empty file reads back as one empty block, and writing that block gives the same bytes
        // again.
        QCOMPARE(read.blockCount(), 1);
        QVERIFY(read.isEmpty());
        QCOMPARE(writeRtf(read, baseFont(), baseColor), rtf);
    }
};

// QTEST_MAIN creates the application and runs the slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRtfRoundTrip)
#include "test_rtf_round_trip.moc"
