#pragma once

// The text a byte string shows in the ANSI (Windows-1251) code page, one
// character a byte, as the code-page conversions see an editor's text.

#include "text/code_page_conversion.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace velto::testing {

inline QString ansiText(const QByteArray &bytes) {
    QString out;
    for (const char b : bytes) out.append(text::ByteCodePage::ansi().decode(std::uint8_t(b)));
    return out;
}

}  // namespace velto::testing
