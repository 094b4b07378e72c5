#pragma once

#include <QFrame>

class QPushButton;
class QVBoxLayout;

// A raised panel with a bold heading along its top edge and, when asked, a wide action
// button along its bottom edge: the frame every tool of the toolbox sits in.
class ToolPanel : public QFrame {
    Q_OBJECT
public:
    ToolPanel(const QString& headingName, const QString& heading, QWidget* parent = nullptr);

    // The area between the heading and the bottom button.
    QVBoxLayout* body() const { return body_; }
    // Like a speed button, it takes no keyboard focus.
    QPushButton* addBottomButton(const QString& name, const QString& caption);

private:
    QVBoxLayout* body_;
};
