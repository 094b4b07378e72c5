#include "bitcalcpanel.h"

#include "common/ui/guard.h"
#include "controls.h"
#include "toolbox/core/bitcalc.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr QSize kPanelSize(738, 299);
constexpr int kMargin = 2; // frame and a pixel: the double word's edit spans the rest
constexpr int kTop = 32;   // below the heading

// Columns: word 1 on the left, word 0 on the right, each byte a 159-pixel column with
// its two nibbles; the gaps grow from nibble to byte to word so the groups read apart.
constexpr int kWordWidth = 341;
constexpr int kByteWidth = 159;
constexpr int kNibbleFrameWidth = 72;
constexpr int kNibbleEditWidth = 64;
constexpr int kInputWidth = 140;
constexpr int kDoubleWordWidth = 734;
constexpr int kBox = 17;
constexpr int kEditHeight = 27;

// Rows, from the top of the panel.
constexpr int kStripY = kTop + 4;
constexpr int kStripHeight = 26;
constexpr int kInputY = kStripY + kStripHeight + 10;
constexpr int kNibbleFrameY = kInputY + kEditHeight + 10;
constexpr int kNibbleFrameHeight = 40;
constexpr int kNibbleEditY = kNibbleFrameY + kNibbleFrameHeight + 4;
constexpr int kByteY = kNibbleEditY + kEditHeight + 10;
constexpr int kWordY = kByteY + kEditHeight + 8;
constexpr int kDoubleWordY = kWordY + kEditHeight + 8;
static_assert(kDoubleWordY + kEditHeight <= kPanelSize.height() - kMargin - 4);

int byteX(int byte) {
    const int word = byte / 2;
    const int wordX = kMargin + (word == 1 ? 0 : kDoubleWordWidth - kWordWidth);
    return wordX + (byte % 2 == 1 ? 0 : kWordWidth - kByteWidth);
}

// Left edge of a nibble inside its byte's column: high nibble left, low nibble right.
int nibbleX(int byte, bool high, int width) {
    const int inset = (kNibbleFrameWidth - width) / 2 + 4;
    return byteX(byte) + (high ? inset : kByteWidth - inset - width);
}

// The panel's boxes stand at the documented places, in bold.
QLineEdit* newPlacedEdit(const QString& name, const QString& text, const QRect& geometry,
                         QWidget* parent) {
    QLineEdit* edit = newCentredEdit(name, text, parent);
    edit->setFont(pixelFont(parent->font(), 16, true));
    edit->setGeometry(geometry);
    return edit;
}

QWidget* newStrip(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setAutoFillBackground(true);
    QPalette purple = strip->palette();
    purple.setColor(QPalette::Window, QColor(0x80, 0x00, 0x80));
    strip->setPalette(purple);

    QLabel* label =
        newLabel(QStringLiteral("Label22"),
                 QStringLiteral(
                     "Enter the decimal value from 0 to 255, or hexadecimal value from $0 to $FF"),
                 strip);
    label->setFont(pixelFont(parent->font(), 13, true));
    label->setAutoFillBackground(true);
    label->setContentsMargins(8, 0, 8, 0);
    QPalette fuchsia = label->palette();
    fuchsia.setColor(QPalette::Window, QColor(0xFF, 0x00, 0xFF));
    fuchsia.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(fuchsia);

    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(label, 0, Qt::AlignCenter);
    strip->setGeometry(kMargin, kStripY, kDoubleWordWidth, kStripHeight);
    return strip;
}

} // namespace

BitCalcPanel::BitCalcPanel(Dialogs& dialogs, QWidget* parent)
    : ToolPanel(QStringLiteral("lblBitCalcHeading"), QStringLiteral("Convert Bin to Hex"), parent),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("Panel12"));
    setFixedSize(kPanelSize);
    layout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    body()->addStretch(1); // the controls below the heading have fixed places

    newStrip(this);
    const QString zero = QStringLiteral("0");
    // Created left to right, so the tab order reads like the panel.
    for (int k = 3; k >= 0; --k) {
        edtv_[k] = newPlacedEdit(
            QStringLiteral("edtv%1").arg(k), zero,
            {byteX(k) + (kByteWidth - kInputWidth) / 2, kInputY, kInputWidth, kEditHeight}, this);
        edtv_[k]->setAccessibleName(QStringLiteral("Byte %1 value").arg(k));
    }

    const QFont numberFont = pixelFont(font(), 11, false);
    for (int k = 3; k >= 0; --k) {
        for (const bool high : {true, false}) {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            frame->setGeometry(nibbleX(k, high, kNibbleFrameWidth), kNibbleFrameY,
                               kNibbleFrameWidth, kNibbleFrameHeight);
            const int top = 8 * k + (high ? 7 : 3);
            // The nibble's highest bit number over its left box, the lowest over its right.
            for (const int end : {0, 3}) {
                QLabel* number = newLabel({}, QString::number(top - end), frame);
                number->setFont(numberFont);
                number->setAlignment(Qt::AlignCenter);
                number->setGeometry(2 + end * kBox - 2, 3, kBox + 4, 15);
            }
            for (int j = 0; j < 4; ++j) {
                const int bit = top - j;
                auto* box = new QCheckBox(frame);
                box->setObjectName(QStringLiteral("cbx%1").arg(bit));
                box->setAccessibleName(QStringLiteral("Bit %1").arg(bit));
                box->setGeometry(2 + j * kBox, 19, kBox, kBox);
                connect(box, &QCheckBox::toggled, this, &BitCalcPanel::cbx0Click);
                cbx_[bit] = box;
            }
        }
    }

    for (int k = 3; k >= 0; --k) {
        for (const bool high : {true, false}) {
            QLineEdit* edit = newPlacedEdit(
                QStringLiteral("edt_b%1%2").arg(QChar(high ? u'h' : u'l')).arg(k), zero,
                {nibbleX(k, high, kNibbleEditWidth), kNibbleEditY, kNibbleEditWidth, kEditHeight},
                this);
            edit->setAccessibleName(
                QStringLiteral("Byte %1 %2 nibble").arg(k).arg(high ? u"high" : u"low"));
            (high ? edtBh_ : edtBl_)[k] = edit;
        }
    }
    for (int k = 3; k >= 0; --k) {
        edtB_[k] = newPlacedEdit(QStringLiteral("edt_b%1").arg(k), QStringLiteral("0x00 (0)"),
                                 {byteX(k), kByteY, kByteWidth, kEditHeight}, this);
        edtB_[k]->setAccessibleName(QStringLiteral("Byte %1").arg(k));
    }
    for (int w = 1; w >= 0; --w) {
        edtW_[w] = newPlacedEdit(QStringLiteral("edt_w%1").arg(w), QStringLiteral("0x0000 (0)"),
                                 {byteX(2 * w + 1), kWordY, kWordWidth, kEditHeight}, this);
        edtW_[w]->setAccessibleName(QStringLiteral("Word %1").arg(w));
    }
    // Until the first recompute the double word shows its halves apart.
    edtDw_ = newPlacedEdit(QStringLiteral("edt_dw"), QStringLiteral("0x0000_0000 (0)"),
                           {kMargin, kDoubleWordY, kDoubleWordWidth, kEditHeight}, this);
    edtDw_->setAccessibleName(QStringLiteral("Double word"));

    connect(edtv_[0], &QLineEdit::textChanged, this, &BitCalcPanel::edtv0Change);
    connect(edtv_[1], &QLineEdit::textChanged, this, &BitCalcPanel::edtv1Change);
    connect(edtv_[2], &QLineEdit::textChanged, this, &BitCalcPanel::edtv2Change);
    connect(edtv_[3], &QLineEdit::textChanged, this, &BitCalcPanel::edtv3Change);
}

void BitCalcPanel::cbx0Click() {
    RunGuarded(dialogs_, [this] {
        uint32_t value = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (cbx_[bit]->isChecked())
                value |= 1u << bit;
        }
        const BitViews views = ComputeBitViews(value);
        for (int k = 0; k < 4; ++k) {
            edtBl_[k]->setText(views.lowNibble[k]);
            edtBh_[k]->setText(views.highNibble[k]);
            edtB_[k]->setText(views.byte[k]);
            if (k % 2 == 1)
                edtW_[k / 2]->setText(views.word[k / 2]);
        }
        edtDw_->setText(views.doubleWord);
    });
}

void BitCalcPanel::edtv0Change() {
    setByteFromInput(0);
}

void BitCalcPanel::edtv1Change() {
    setByteFromInput(1);
}

void BitCalcPanel::edtv2Change() {
    setByteFromInput(2);
}

void BitCalcPanel::edtv3Change() {
    setByteFromInput(3);
}

// Only a box whose state really changes recomputes the displays.
void BitCalcPanel::setByteFromInput(int byte) {
    RunGuarded(dialogs_, [this, byte] {
        const uint8_t value = ByteFromInput(edtv_[byte]->text());
        for (int i = 0; i < 8; ++i)
            cbx_[8 * byte + i]->setChecked((value >> i) & 1);
    });
}
