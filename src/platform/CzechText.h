#pragma once

#include <QByteArray>
#include <QString>

namespace veritam {

/// The text of a file another program saved, as Czech programs save text: UTF-8 (with or
/// without its mark), UTF-16 with its mark, Windows-1250 (spreadsheets) or ISO-8859-2
/// (older Unix tools); lines ended by CR LF, LF or CR alone.
namespace CzechText {

struct Decoded {
    QString text;         ///< lines ended by "\n", without the byte-order mark
    QString encoding;     ///< its name as the user knows it: "UTF-8", "Windows-1250", …
    bool guessed = false; ///< an 8-bit code page, told by the letters it holds
    QString refusal;      ///< why the bytes are no text of these; `text` is empty then
};

Decoded decode(const QByteArray& bytes);

} // namespace CzechText
} // namespace veritam
