#pragma once

#include <QWidget>

class Dialogs;
class QLineEdit;
class QPlainTextEdit;

// The page "MOD": a table of the remainders of a range of integers by a modulus,
// appended to a read-only memo that only the user empties.
class ModTableTab : public QWidget {
    Q_OBJECT
public:
    explicit ModTableTab(Dialogs& dialogs, QWidget* parent = nullptr);

    // The fields the settings file carries between runs.
    QLineEdit* edtModInit() const { return edtModInit_; }
    QLineEdit* edtModFim() const { return edtModFim_; }
    QLineEdit* edtMod() const { return edtMod_; }

public slots:
    void btnModClick();
    void memMODDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& dialogs_;
    QLineEdit* edtModInit_;
    QLineEdit* edtModFim_;
    QLineEdit* edtMod_;
    QPlainTextEdit* memMOD_;
};
