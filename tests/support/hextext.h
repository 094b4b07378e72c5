#pragma once

#include <QByteArray>
#include <QList>

// One Intel HEX record line with a correct checksum, without terminator.
inline QByteArray HexRecordLine(int type, int address, const QByteArray& data = {}) {
    QByteArray body;
    body += char(data.size());
    body += char(address >> 8);
    body += char(address);
    body += char(type);
    body += data;
    unsigned sum = 0;
    for (char c : body)
        sum += uint8_t(c);
    body += char(-sum);
    return ':' + body.toHex().toUpper();
}

// Lines joined into a file's text, each ended by CR LF.
inline QByteArray HexText(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}
