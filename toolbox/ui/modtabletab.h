#pragma once

#include <QList>
#include <QWidget>
#include <cstdint>

class Dialogs;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The page "MOD": a table of the remainders of a range of integers by a modulus,
// appended to a read-only memo that only the user empties.
class ModTableTab : public QWidget {
    Q_OBJECT
public:
    // Lines the memo takes in one go. A longer table is made and put in in steps of
    // this many, between which the window repaints and answers: a range of millions of
    // values takes seconds, and must not freeze it meanwhile. "Calculate" waits for the
    // last step; "Clean" drops the steps left.
    static constexpr int kStepLines = 20000;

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
    void appendStep();

    Dialogs& dialogs_;
    QLineEdit* edtModInit_;
    QLineEdit* edtModFim_;
    QLineEdit* edtMod_;
    QPlainTextEdit* memMOD_;
    QPushButton* btnMod_;
    // The tables still to append, the first one under way: from `next` to `end`.
    struct PendingTable {
        int64_t next;
        int64_t end;
        int32_t modulus;
    };
    QList<PendingTable> pending_;
};
