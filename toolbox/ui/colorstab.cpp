/*
 * Builds the page of the colour slot list and passes its three buttons on to a TListColor. The
 * combo box offers a fixed set of colours, each entry carrying its RGB number as item data, and
 * that number is what reaches the list. The list is not created here: until setList hands one
 * over, and again after setList(nullptr), the button handlers do nothing.
 */
#include "colorstab.h"

#include "controls.h"

#include "listcolor.h"
#include "toolpanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

// The sixteen standard colours of a desktop colour box.
constexpr NamedColor kColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

// Draws a 16 x 12 chip of the colour; the black frame keeps White visible on a light drop-down.
QIcon swatch(uint32_t rgb) {
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor::fromRgb(rgb));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so 16 x 12 is cut to 15 x 11; otherwise the right and bottom edges would fall outside the
    // pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColorsTab::ColorsTab(QWidget* parent) : QWidget(parent) {
    auto* panel = new ToolPanel(QStringLiteral("Panel11"), QStringLiteral("?????????"), this);

    sbxRemoveColor_ = new QScrollArea(panel);
    sbxRemoveColor_->setObjectName(QStringLiteral("sbxRemoveColor"));
    sbxRemoveColor_->setFixedSize(253, 300);
    sbxRemoveColor_->setWidgetResizable(true);
    // The slots' box takes the keys; the scroll box around it none.
    sbxRemoveColor_->setFocusPolicy(Qt::NoFocus);
    // Created without a parent: setWidget below makes the scroll area its owner.
    slotBox_ = new TSlotBox;
    sbxRemoveColor_->setWidget(slotBox_);

    colorBox_ = new QComboBox(panel);
    colorBox_->setObjectName(QStringLiteral("ColorBox"));
    colorBox_->setAccessibleName(QStringLiteral("Colour to add"));
    colorBox_->view()->setAccessibleName(QStringLiteral("Colours"));
    for (const NamedColor& c : kColors)
        colorBox_->addItem(swatch(c.rgb), QLatin1String(c.name), c.rgb);

    QPushButton* add = newButton(QStringLiteral("Button1"), QStringLiteral("Button1"), panel);
    // The caption says nothing of what the button does.
    add->setToolTip(QStringLiteral("Add the colour chosen below to the selected slot"));
    QPushButton* del = newButton(QStringLiteral("btnDelColor"), QStringLiteral("Excluir"), panel);
    QPushButton* clear =
        newButton(QStringLiteral("btnClearColors"), QStringLiteral("Limpar"), panel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(clear);

    QVBoxLayout* body = panel->body();
    body->setSpacing(8);
    body->addWidget(sbxRemoveColor_);
    body->addWidget(colorBox_);
    body->addLayout(buttons);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addWidget(panel, 0, Qt::AlignHCenter);
    page->addStretch(1);

    connect(add, &QPushButton::clicked, this, &ColorsTab::Button1Click);
    connect(del, &QPushButton::clicked, this, &ColorsTab::btnDelColorClick);
    connect(clear, &QPushButton::clicked, this, &ColorsTab::btnClearColorsClick);
}

// Returns the slot box inside the scroll area, not the scroll area that bears this name.
QWidget* ColorsTab::sbxRemoveColor() const {
    return sbxRemoveColor_->widget();
}

// The list is borrowed and never deleted here, so its owner must pass nullptr before destroying
// it, or the buttons would call into a dead object.
void ColorsTab::setList(TListColor* list) {
    list_ = list;
    slotBox_->setList(list);
}

void ColorsTab::btnClearColorsClick() {
    if (list_)
        list_->Clear();
}

void ColorsTab::btnDelColorClick() {
    if (list_)
        list_->DeleteSelected();
}

// Puts the colour shown in the colour box into the selected slot.
void ColorsTab::Button1Click() {
    // toUInt gives back the number stored with the entry: with Red shown, 0xFF0000.
    if (list_)
        list_->AddColor(colorBox_->currentData().toUInt());
}
