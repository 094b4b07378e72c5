#pragma once

#include "toolbox/core/lcdchar.h"

#include <QWidget>
#include <optional>

class Dialogs;
class QButtonGroup;
class QLabel;
class QLineEdit;

// The 5 x 8 dot grid: lit cells white, dark ones blue. A cell is selected when it is
// pressed (again, if it is already current), when the pointer enters it with the button
// held and when an arrow key moves onto it; the second press of a double click selects
// nothing and starts no drag.
class LcdGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 50;
    static constexpr int kLine = 1;

    LcdGrid(const LcdCells& cells, QWidget* parent = nullptr);

    QRect cellRect(int column, int row) const;
    QPoint currentCell() const { return current_; }

signals:
    void cellSelected(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QPoint> cellAt(QPoint pos) const;
    void select(QPoint cell);

    const LcdCells& cells_;
    QPoint current_{0, 0};
    bool dragging_ = false; // from a press to its release, never from a double click's
};

// The "LCD CGRAM" page: draws one character and shows it as a preview and as a line of C,
// and reads such a line back.
class LcdTab : public QWidget {
    Q_OBJECT
public:
    explicit LcdTab(Dialogs& dialogs, QWidget* parent = nullptr);

    const LcdCells& cells() const { return cells_; }

public slots:
    // Every dot dark, then the preview and the text rebuilt.
    void ClearLcdChar();
    void UpdateLcdChar();
    void gridCoord1SelectCell(int column, int row);
    void edtCharNameChange();
    void btnClearCharClick();
    // Takes the dots and the name from the line in edtArray; bad text changes nothing.
    void btnReadArrayClick();

private:
    Dialogs& dialogs_;
    LcdCells cells_;
    LcdGrid* gridCoord1_;
    QLabel* image_;
    QLineEdit* edtCharName_;
    QButtonGroup* rgBase_;
    QLineEdit* edtArray_;
};
