/*
 * Builds a fixed-size panel that converts between three temperature scales as the user types. An
 * edit's textChanged goes through its slot to convertFrom, which gets the other two texts from
 * ConvertTemperature and writes them. Those writes fire textChanged again, and the busy_ flags
 * stop the echo. TemperatureScale, kScales, edits_ and busy_ are all indexed by the same scale
 * number, so a change of order has to be made in all of them.
 */
#include "temperaturetab.h"

#include "common/numbertext.h"
#include "common/ui/guard.h"
#include "controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kPanelSize(364, 114);
constexpr int kRadioTop = 86;
constexpr int kRadioGap = 16;

struct Scale {
    const char* edit;
    const char* label;
    const char* caption;
    int left;
};

// In TemperatureScale order.
constexpr Scale kScales[3] = {
    {"edtCelcius", "lblCelsius", "Celsius", 34},
    {"edtFahrenheit", "lblFahrenheit", "Fahrenheit", 133},
    {"edtKelvin", "lblKelvin", "Kelvin", 232},
};

// Radio buttons exclude each other by default only among siblings, so the two need the same
// parent.
QRadioButton* newRadio(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TemperaturePanel::TemperaturePanel(Dialogs& dialogs, QWidget* parent)
    : ToolPanel(QStringLiteral("lblTemperatureHeading"), QStringLiteral("Temperature Converter"),
                parent),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("pnlTemperature"));
    setFixedSize(kPanelSize);
    body()->addStretch(1); // the controls below the heading have fixed places

    for (int s = 0; s < 3; ++s) {
        QLabel* label =
            newLabel(QLatin1String(kScales[s].label), QLatin1String(kScales[s].caption), this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setGeometry(kScales[s].left, 35, 93, 18);

        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(QLatin1String(kScales[s].edit));
        edit->setFont(pixelFont(font(), 16, true));
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(kScales[s].left, 55, 93, 27);
        edits_[s] = edit;
    }
    rdbDecimal1_ =
        newRadio(QStringLiteral("rdbDecimal1"), QStringLiteral("One decimal digits"), this);
    rdbDecimal2_ =
        newRadio(QStringLiteral("rdbDecimal2"), QStringLiteral("Two decimal digits"), this);
    // Checked before the signals are connected below, so building the panel converts nothing: all
    // three edits start at 0, whatever the scale.
    rdbDecimal1_->setChecked(true);
    // Side by side and centred under the edits, each as wide as its caption needs.
    const QSize one = rdbDecimal1_->sizeHint().expandedTo({113, 17});
    const QSize two = rdbDecimal2_->sizeHint().expandedTo({113, 17});
    // With both captions at the 113 pixel minimum, left is (364 - 113 - 16 - 113) / 2 = 61 and the
    // second button starts at 61 + 113 + 16 = 190.
    const int left = (kPanelSize.width() - one.width() - kRadioGap - two.width()) / 2;
    rdbDecimal1_->setGeometry(QRect({left, kRadioTop}, one));
    rdbDecimal2_->setGeometry(QRect({left + one.width() + kRadioGap, kRadioTop}, two));

    connect(edits_[0], &QLineEdit::textChanged, this, &TemperaturePanel::edtCelciusChange);
    connect(edits_[1], &QLineEdit::textChanged, this, &TemperaturePanel::edtFahrenheitChange);
    connect(edits_[2], &QLineEdit::textChanged, this, &TemperaturePanel::edtKelvinChange);
    // The two buttons are one group: act only for the one that becomes checked.
    for (QRadioButton* button : {rdbDecimal1_, rdbDecimal2_}) {
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // Celsius is the source whichever edit was typed in last; the other two are rewritten
            // with the new number of decimals.
            if (checked)
                edtCelciusChange();
        });
    }
}

void TemperaturePanel::edtCelciusChange() {
    convertFrom(TemperatureScale::Celsius);
}

void TemperaturePanel::edtFahrenheitChange() {
    convertFrom(TemperatureScale::Fahrenheit);
}

void TemperaturePanel::edtKelvinChange() {
    convertFrom(TemperatureScale::Kelvin);
}

void TemperaturePanel::convertFrom(TemperatureScale source) {
    const int s = int(source);
    // The two other scales in ascending order: source 0 gives 1 and 2, source 1 gives 0 and 2,
    // source 2 gives 0 and 1.
    const int first = s == 0 ? 1 : 0;
    const int second = s == 2 ? 1 : 2;
    // Our own writes into the other edits come back here; they must not write back.
    if (busy_[first] || busy_[second])
        return;
    busy_[s] = true;
    RunGuarded(dialogs_, [&] {
        const TemperatureDecimals decimals =
            rdbDecimal1_->isChecked() ? TemperatureDecimals::One : TemperatureDecimals::Two;
        const QChar separator = locale().decimalPoint().at(0);
        QLineEdit* edit = edits_[s];
        const QString typed = NormalizeDecimalSeparator(edit->text(), separator);
        if (typed != edit->text()) {
            // Runs this handler again at once, nested; it finds no other edit busy.
            const int cursor = edit->cursorPosition();
            edit->setText(typed);
            // setText leaves the cursor at the end; without this, a separator typed in mid-number
            // would throw it there.
            edit->setCursorPosition(cursor);
        }
        const auto [a, b] = ConvertTemperature(source, edit->text(), decimals, separator);
        // After a nested run busy_[s] is already false here, but that run has written the same two
        // texts, and setText emits textChanged only when the text differs.
        edits_[first]->setText(a);
        edits_[second]->setText(b);
    });
    // Cleared outside the lambda, so an exception absorbed by the guard does not leave the other
    // edits' handlers muted.
    busy_[s] = false;
}
