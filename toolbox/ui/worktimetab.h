#pragma once

#include <QWidget>
#include <array>

class Dialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

// The page "WorkTemp": packs a start time, a duration, the days of the week and an
// enable flag into one 32-bit schedule word, and unpacks such a word.
class WorkTimeTab : public QWidget {
    Q_OBJECT
public:
    explicit WorkTimeTab(Dialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void btConv1Click();
    void btConv2Click();

private:
    Dialogs& dialogs_;
    QLineEdit* edtH_;
    QLineEdit* edtD_;
    std::array<QCheckBox*, 8> flags_; // Sunday to Saturday, then enable: the word's bits 0-7
    QLineEdit* edtResTime_;
    QLabel* lblHex_;
    QTimeEdit* dtpInit_;
    QTimeEdit* dtpDuration_;
    QTimeEdit* dtpAll_;
};
