#pragma once

#include <QWidget>

class QComboBox;
class QScrollArea;
class TListColor;
class TSlotBox;

// The page of the colour slot list: the list's scroll box, a colour picker whose colour
// "Button1" puts into the selected slot, and buttons that empty the selected slot or all.
// The window creates the list inside sbxRemoveColor and hands it over with setList.
class ColorsTab : public QWidget {
    Q_OBJECT
public:
    explicit ColorsTab(QWidget* parent = nullptr);

    // The slots' container.
    QWidget* sbxRemoveColor() const;
    // The list the buttons work on; none (before start-up or after exit) makes them idle.
    void setList(TListColor* list);

public slots:
    void btnClearColorsClick();
    void btnDelColorClick();
    void Button1Click();

private:
    QScrollArea* sbxRemoveColor_;
    TSlotBox* slotBox_;
    QComboBox* colorBox_;
    TListColor* list_ = nullptr;
};
