#pragma once

#include "flashimage/formats/memoryimage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// An image as "ADDRESS:BYTES" ranges in hex, for comparing in one line.
inline QString ImageText(const MemoryImage& image) {
    QStringList ranges;
    for (const auto& [address, bytes] : image.chunks())
        ranges << QString::number(address, 16) + ":" +
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 qsizetype(bytes.size()))
                          .toHex();
    return ranges.join(' ');
}

// The other way: "ADDRESS:HEX ADDRESS:HEX ..." placed in order.
inline MemoryImage ImageFromText(const QString& pieces) {
    MemoryImage image;
    for (const QString& piece : pieces.split(' ', Qt::SkipEmptyParts)) {
        const QByteArray bytes = QByteArray::fromHex(piece.section(':', 1).toLatin1());
        image.place(piece.section(':', 0, 0).toULongLong(nullptr, 16),
                    reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    return image;
}

// The message `body` fails with; empty when it does not.
inline QString ErrorText(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// One S-record line with a correct count and checksum; `addressBytes` by its type.
inline QByteArray SRecordLine(int type, uint64_t address, const QByteArray& data = {}) {
    static const int addressBytes[10] = {2, 2, 3, 4, 2, 2, 3, 4, 3, 2};
    QByteArray body;
    body += char(addressBytes[type] + data.size() + 1);
    for (int i = addressBytes[type] - 1; i >= 0; --i)
        body += char(address >> (8 * i));
    body += data;
    unsigned sum = 0;
    for (char c : body)
        sum += uint8_t(c);
    body += char(~sum);
    return "S" + QByteArray::number(type) + body.toHex().toUpper();
}
