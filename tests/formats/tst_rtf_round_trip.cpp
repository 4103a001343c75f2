// Every property the editor can hold is written, read back and compared, and
// a second save of what was read must give the very same bytes.

#include "formats/document_properties.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <functional>

using namespace velto::formats;

namespace {

// The font is created on first call and shared by the writes and reads of the property rows, so
// writer and reader agree on what counts as unformatted text. baseFontTravelsWithTheFile shows
// what changes when the two bases differ.
const QFont &baseFont() {
    static const QFont font(QStringLiteral("Arial"), 10);
    return font;
}
// This is the base colour paired with baseFont in every writeRtf and readRtf call of the property
// rows.
const QColor baseColor(Qt::black);

// The document of one case: "Привет, мир" with the case's change applied to
// the word "мир" (characters 8 to 11) and a second paragraph "конец".
struct Case {
    const char *name;
    // apply receives the cursor left at the end of конец after the document was built; the text
    // cases move it to End before inserting anyway.
    std::function<void(QTextDocument &, QTextCursor &)> apply;
    // check looks only at the document read back from the RTF, never at the one that was written.
    std::function<void(const QTextDocument &)> check;
};

QTextCharFormat formatAt(const QTextDocument &doc, int position) {
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    // QTextCursor::charFormat gives the format of the character before the cursor, hence the +1.
    // formatAt(d, 8) puts the cursor at 9 and reads the format of м, the first letter of мир. The
    // const_cast only lets the cursor be built; nothing is changed.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QTextCursor word(QTextDocument &doc) {
    QTextCursor cursor(&doc);
    // Positions 8 to 11 select мир: П is 0, the comma 6, the space 7.
    cursor.setPosition(8);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    return cursor;
}

void charCase(QTextDocument &doc, const std::function<void(QTextCharFormat &)> &change) {
    QTextCursor cursor = word(doc);
    QTextCharFormat format;
    // Merging a format that starts empty touches only the properties the change set, leaving the
    // rest of the word's format as it was.
    change(format);
    cursor.mergeCharFormat(format);
}

// The format argument selects the encoder, so the jpeg case gets JPEG bytes. Comparing two
// separate calls byte for byte relies on the encoder giving the same bytes each time.
QByteArray pngBytes(int w, int h, QColor color, const char *format = "PNG") {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The loop walks every fragment of every block and returns the first image format. A default,
// invalid format comes back when there is none, which the png check's isValid catches.
QTextImageFormat firstImage(const QTextDocument &doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
    return {};
}

const std::vector<Case> &cases() {
    // The vector is built once in a static, so property_data and property index the same vector.
    static const std::vector<Case> all = {
        {"plain text", [](QTextDocument &, QTextCursor &) {},
         [](const QTextDocument &d) {
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец"));
         }},
        {"bold",
         [](QTextDocument &d, QTextCursor &) {
             charCase(d, [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
         },
         [](const QTextDocument &d) {
             QCOMPARE(formatAt(d, 8).fontWeight(), int(QFont::Bold));
             // Position 2 is outside the word, so the reader must not leave a weight property
             // there.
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
             QCOMPARE(formatAt(d, 8).foreground().color(), QColor(200, 10, 30));
             // Outside the word, the foreground must stay unset, meaning no brush at all.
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
             // Only the offset is checked back; the last argument of setVerticalOffset is not read
             // again here.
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
             QTextBlockFormat f;
             f.setAlignment(Qt::AlignHCenter);
             QTextCursor(&d).mergeBlockFormat(f);
         },
         [](const QTextDocument &d) {
             // The mask drops any vertical bits, so only the horizontal alignment is compared.
             QCOMPARE(d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                      Qt::AlignHCenter);
             // A cursor at the start merges into the first paragraph only, so the second must stay
             // at the default left alignment.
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
             // The values are the comment's points times 4/3. 48 − 16 = 32 gives the first line
             // (24 pt), 48 gives the rest (36 pt, 12 pt further), and 8 gives the right side (6
             // pt).
             f.setLeftMargin(48);
             f.setTextIndent(-16);
             f.setRightMargin(8);
             QTextCursor(&d).mergeBlockFormat(f);
         },
         [](const QTextDocument &d) {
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
             QTextCursor c(&d);
             // Selecting to the end puts both paragraphs in one list. The check compares the list
             // pointers of the first and last block to prove the reader did not split it.
             c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             c.createList(QTextListFormat::ListDisc);
         },
         [](const QTextDocument &d) {
             QVERIFY(d.begin().textList());
             QCOMPARE(d.begin().textList()->format().style(), QTextListFormat::ListDisc);
             QCOMPARE(d.begin().textList(), d.lastBlock().textList());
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
             // itemNumber counts from 0, so 1 says the last paragraph is the second item of the
             // same list.
             QCOMPARE(d.lastBlock().textList()->itemNumber(d.lastBlock()), 1);
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец"));
         }},
        {"small letters",
         [](QTextDocument &d, QTextCursor &) {
             // A cursor without a selection makes a list of the first paragraph only, so the check
             // expects none on the second.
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
        {"png picture",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             // Position 7 is the space between the comma and мир, so the picture sits inside the
             // first paragraph.
             c.setPosition(7);
             QTextImageFormat f;
             const QByteArray png = pngBytes(20, 10, Qt::red);
             // The image is registered under the name the format refers to. The check later looks
             // it up by whatever name the reader gave, so the reader must register a resource too.
             d.addResource(QTextDocument::ImageResource, QUrl("inserted"), QImage::fromData(png));
             f.setName(QStringLiteral("inserted"));
             c.insertImage(f);
         },
         [](const QTextDocument &d) {
             const QTextImageFormat f = firstImage(d);
             QVERIFY(f.isValid());
             QCOMPARE(f.width(), 20.0);
             QCOMPARE(f.height(), 10.0);
             const QImage image =
                 d.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
             QCOMPARE(image.size(), QSize(20, 10));
             // Pixel (3,3) being red shows the picture's content survived, not only its size.
             QCOMPARE(image.pixelColor(3, 3), QColor(Qt::red));
         }},
        {"jpeg picture scaled",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             c.setPosition(7);
             const QByteArray jpeg = pngBytes(16, 16, Qt::blue, "JPEG");
             QTextImageFormat f;
             f.setName(QStringLiteral("jpeg"));
             // The shown size of 32 by 8 differs from the 16 by 16 source, and the data property
             // carries the encoded bytes themselves. The check expects both the size and those
             // exact bytes back.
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
             QCOMPARE(f.property(PictureDataProperty).toByteArray(),
                      pngBytes(16, 16, Qt::blue, "JPEG"));
         }},
        {"kept metafile",
         [](QTextDocument &d, QTextCursor &) {
             QTextCursor c(&d);
             c.setPosition(7);
             QTextImageFormat f;
             f.setName(QStringLiteral("meta"));
             f.setWidth(40);
             f.setHeight(30);
             // No resource is added for this picture. Only the stored bytes, their kind and the
             // source size have to travel through the file unchanged.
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
             QCOMPARE(f.intProperty(PictureSourceWidthProperty), 1058);
             QCOMPARE(f.width(), 40.0);
         }},
        {"characters outside windows-1251",
         [](QTextDocument &, QTextCursor &c) {
             c.movePosition(QTextCursor::End);
             // These characters lie outside windows-1251, the code page the writer declares per
             // encodingOfText. The emoji also takes two UTF-16 units.
             c.insertText(QStringLiteral(" 漢字 € ™ 😀 ünï"));
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.lastBlock().text(), QStringLiteral("конец 漢字 € ™ 😀 ünï"));
         }},
        {"special characters",
         [](QTextDocument &, QTextCursor &c) {
             c.movePosition(QTextCursor::End);
             // Tab, the RTF brace and backslash characters, no-break space, soft hyphen,
             // non-breaking hyphen and line separator must all come back as the same characters.
             c.insertText(QStringLiteral("\t{a}\\b\u00A0c\u00ADd\u2011e\u2028f «»—"));
         },
         [](const QTextDocument &d) {
             QCOMPARE(d.lastBlock().text(),
                      QStringLiteral("конец\t{a}\\b\u00A0c\u00ADd\u2011e\u2028f «»—"));
         }},
        {"empty paragraphs",
         [](QTextDocument &, QTextCursor &c) {
             c.movePosition(QTextCursor::End);
             c.insertBlock();
             c.insertBlock();
         },
         [](const QTextDocument &d) {
             // Two inserted blocks after the two built ones make four, and the plain text ends
             // with two newlines.
             QCOMPARE(d.blockCount(), 4);
             QCOMPARE(d.toPlainText(), QStringLiteral("Привет, мир\nконец\n\n"));
         }},
    };
    return all;
}

}  // namespace

class TestRtfRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void property_data() {
        QTest::addColumn<int>("index");
        // Rows 0 upward index cases(), so the row names and order stay tied to the vector.
        for (size_t i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << int(i);
        // The names only label the rows, in the order 1 to 9. The value tested is index − 1000
        // cast to UnderlineKind, so the wave row is 1008 and checks UnderlineKind(8).
        const char *kinds[] = {"single",   "words",        "double", "dotted", "dash",
                               "dash-dot", "dash-dot-dot", "wave",   "thick"};
        for (int kind = 1; kind <= 9; ++kind)
            QTest::addRow("underline %s", kinds[kind - 1]) << 1000 + kind;
    }

    void property() {
        QFETCH(int, index);
        QTextDocument doc;
        doc.setDefaultFont(baseFont());
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("Привет, мир"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("конец"));
        // Indices from 1000 up are the underline rows, applied to мир like any other character
        // case.
        if (index >= 1000) {
            charCase(doc, [&](QTextCharFormat &f) {
                setUnderlineKind(f, static_cast<UnderlineKind>(index - 1000));
            });
        } else {
            cases()[index].apply(doc, cursor);
        }

        // first is the reference output: everything after this compares against it.
        const QByteArray first = writeRtf(doc, baseFont(), baseColor);
        QTextDocument read;
        // The reader gets the same base font as the writer, so text without formatting of its own
        // should come back without font properties.
        read.setDefaultFont(baseFont());
        QVERIFY(readRtf(first, read, baseFont(), baseColor));
        if (index >= 1000) {
            QCOMPARE(underlineKind(formatAt(read, 8)), static_cast<UnderlineKind>(index - 1000));
            // Position 2 lies outside the word, so its underline must read back as None.
            QCOMPARE(underlineKind(formatAt(read, 2)), UnderlineKind::None);
        } else {
            cases()[index].check(read);
            // A failed QCOMPARE inside check returns only from the lambda, so this asks whether
            // the test failed and, if so, prints the RTF.
            if (QTest::currentTestFailed())
                qWarning().noquote() << first;
        }
        QCOMPARE(read.blockCount(), doc.blockCount());
        // The comparison expects readRtfText to give the document's text with paragraph separators
        // as newlines and with no placeholder for pictures. That is why the object replacement
        // characters are removed from the raw text.
        QCOMPARE(readRtfText(first), read.toRawText()
                                         .replace(QChar::ParagraphSeparator, '\n')
                                         .remove(QChar::ObjectReplacementCharacter));

        const QByteArray second = writeRtf(read, baseFont(), baseColor);
        // Writing what was read must give the very same bytes, so anything the reader adds or
        // loses, even without visible effect, shows up here.
        QCOMPARE(second, first);
    }

    // Text without formatting of its own follows the base font of the editor
    // that reads it; the writer gives it the writer's base font.
    void baseFontTravelsWithTheFile() {
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("текст"));
        const QFont courier(QStringLiteral("Courier New"), 14);
        // The file is written with Courier New 14 and dark green as the base but read with Arial
        // 10 and black. The reader must therefore put the writer's base onto the text explicitly.
        const QByteArray rtf = writeRtf(doc, courier, QColor(Qt::darkGreen));
        QTextDocument read;
        QVERIFY(readRtf(rtf, read, baseFont(), baseColor));
        // Position 1 reads the second letter of текст, inside the text.
        const QTextCharFormat f = formatAt(read, 1);
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        QCOMPARE(f.fontPointSize(), 14.0);
        QCOMPARE(f.foreground().color(), QColor(Qt::darkGreen));

        QTextDocument same;
        // Read with the same base the writer used, the text needs no font family, size or
        // foreground of its own.
        QVERIFY(readRtf(rtf, same, courier, QColor(Qt::darkGreen)));
        QVERIFY(!formatAt(same, 1).hasProperty(QTextFormat::FontFamilies));
        QVERIFY(!formatAt(same, 1).hasProperty(QTextFormat::FontPointSize));
        QCOMPARE(formatAt(same, 1).foreground().style(), Qt::NoBrush);
    }

    void encodingOfText() {
        QTextDocument doc;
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
        // The target starts with text so the test shows that readRtf replaces what was there
        // rather than appending.
        QTextCursor(&read).insertText(QStringLiteral("old"));
        QVERIFY(readRtf(rtf, read, baseFont(), baseColor));
        // An empty document reads back as one empty block, and writing it again gives the same
        // bytes.
        QCOMPARE(read.blockCount(), 1);
        QVERIFY(read.isEmpty());
        QCOMPARE(writeRtf(read, baseFont(), baseColor), rtf);
    }
};

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtf_round_trip.moc"
