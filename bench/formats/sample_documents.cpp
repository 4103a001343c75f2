/*
 * Generates repeatable test documents: fixed-seed Mersenne Twister engines pick words from one
 * Cyrillic list, so a given size always yields the same bytes. sampleRtf writes a fixed header of
 * fonts, colours and two list definitions. It then appends paragraphs of varied formatting until
 * the requested size is passed, escaping text through appendUnicode and embedding PNG pictures
 * drawn in memory. samplePlainText encodes sentences as Windows-1251 lines. Both can run past the
 * requested size by up to their last paragraph or line.
 */
#include "sample_documents.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringEncoder>

#include <random>

namespace velto::bench {

namespace {

const char *const kWords[] = {
    "редактор", "документ", "абзац",         "шрифт",        "таблица",  "список", "страница",
    "текст",    "формат",   "файл",          "сохранение",   "открытие", "Москва", "программа",
    "рисунок",  "цвет",     "подчёркивание", "выравнивание", "и",        "в",      "на",
    "с",        "по",       "для",           "это",          "быстро"};

// Joins `words` random picks with spaces, upper-cases the first letter and ends with a full stop;
// the callers here pass at least four words.
QString sentence(std::mt19937 &random, int words) {
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += QString::fromUtf8(kWords[random() % std::size(kWords)]);
    }
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

void appendUnicode(QByteArray &out, const QString &text) {
    for (const QChar c : text) {
        const char16_t ch = c.unicode();
        if (ch < 0x80) {
            if (ch == '\\' || ch == '{' || ch == '}')
                out += '\\';
            out += char(ch);
        } else {
            out += "\\u" + QByteArray::number(int(qint16(ch))) + '?';
        }
    }
}

QByteArray pictureHex(int serial) {
    QImage image(160, 120, QImage::Format_RGB32);
    // The hue steps by 40 degrees per picture: picture 3 gets 120, and picture 9 gets 0 again.
    image.fill(QColor::fromHsv(serial * 40 % 360, 180, 230));
    QPainter painter(&image);
    painter.drawEllipse(20, 10, 120, 100);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray hex = png.toHex();
    QByteArray lines;
    // The PNG's hex is split into lines of 128 characters, each ended by CR LF.
    for (qsizetype i = 0; i < hex.size(); i += 128) lines += hex.mid(i, 128) + "\r\n";
    return lines;
}

}  // namespace

QByteArray sampleRtf(qsizetype bytes) {
    // Fixed seed: the same size gives the same document on every run.
    std::mt19937 random(42);
    QByteArray out;
    // Extra room, since the loop stops only after the size has already been passed.
    out.reserve(bytes + 65536);
    out +=
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
        "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1\\froman\\fcharset204 Times New "
        "Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green96\\blue160;"
        "\\red255\\green255\\blue0;}\r\n"
        "{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23"
        "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f2\\fi-360\\li720}\\listid1}"
        "{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid2}}\r\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\r\n\\viewkind4\\uc1\r\n";
    int paragraph = 0;
    int pictures = 0;
    while (out.size() < bytes) {
        ++paragraph;
        // In every ten paragraphs, number 7 is bulleted (list 1), number 8 is numbered (list 2),
        // number 10 is centred, and the rest get a first-line indent.
        const int kind = paragraph % 10;
        out += "\\pard";
        if (kind == 7 || kind == 8) {
            const int list = kind == 7 ? 1 : 2;
            out += "\\fi-360\\li720\\ls" + QByteArray::number(list) + " ";
            // The marker is also written as text in a \listtext group, ahead of the paragraph's
            // runs.
            out += list == 1 ? "{\\listtext\\f2\\'b7\\tab}" : "{\\listtext 1.\\tab}";
        } else if (kind == 0) {
            out += "\\qc ";
        } else {
            out += "\\fi709 ";
        }
        // Three to seven runs. Each resets formatting with \plain, then picks font 0 or 1, a size
        // of 20, 24 or 28 half-points, and one of five character styles or none.
        const int runs = 3 + int(random() % 5);
        for (int r = 0; r < runs; ++r) {
            out += "\\plain\\f" + QByteArray::number(int(random() % 2)) + "\\fs" +
                   QByteArray::number(20 + 4 * int(random() % 3));
            switch (random() % 6) {
                case 0:
                    out += "\\b";
                    break;
                case 1:
                    out += "\\i";
                    break;
                case 2:
                    out += "\\cf2";
                    break;
                case 3:
                    out += "\\ul\\cf3";
                    break;
                case 4:
                    out += "\\highlight4";
                    break;
                default:
                    break;
            }
            out += ' ';
            appendUnicode(out, sentence(random, 4 + int(random() % 8)) + QLatin1Char(' '));
        }
        // A picture every megabyte or so.
        if (out.size() / (1024 * 1024) >= pictures && pictures < 10) {
            out +=
                "{\\*\\shppict{\\pict\\pngblip\\picw160\\pich120\\picwgoal2400\\pichgoal1800\r\n" +
                pictureHex(pictures) + "}}";
            ++pictures;
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

QByteArray samplePlainText(qsizetype bytes) {
    std::mt19937 random(7);
    // Turns each sentence into Windows-1251 single bytes, so the Cyrillic sample takes one byte
    // per character.
    QStringEncoder encoder("windows-1251");
    QByteArray out;
    out.reserve(bytes + 1024);
    while (out.size() < bytes) {
        // Lines of 5 to 19 words, each ended by CR LF; the loop stops once a line takes the output
        // to or past `bytes`.
        out += encoder.encode(sentence(random, 5 + int(random() % 15)));
        out += "\r\n";
    }
    return out;
}

}  // namespace velto::bench
