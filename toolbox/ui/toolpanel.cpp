/*
 * Builds a frame with a heading on top and a body layout that takes the remaining height; buttons
 * added later go into the outer layout below the body.
 */
#include "toolpanel.h"

#include "controls.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ToolPanel::ToolPanel(const QString& headingName, const QString& heading, QWidget* parent)
    : QFrame(parent), body_(new QVBoxLayout) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);

    auto* title = new QLabel(heading, this);
    title->setObjectName(headingName);
    title->setFont(pixelFont(font(), 15, true));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title->setMinimumHeight(28);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);
    outer->addWidget(title);
    body_->setContentsMargins(10, 10, 10, 10);
    outer->addLayout(body_, 1);
}

QPushButton* ToolPanel::addBottomButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(pixelFont(font(), 15, false));
    button->setMinimumHeight(34);
    // layout() is the outer layout installed by the constructor, so the button lands beneath the
    // body, and a further call stacks another one below it.
    layout()->addWidget(button);
    return button;
}
