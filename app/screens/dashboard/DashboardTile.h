#pragma once

#include "app/screens/dashboard/charts/DashboardColors.h"

#include <QWidget>

#include <functional>

class ZuText;

// One figure tile of the dashboard: its label (14), the amount in large semi-bold type (25)
// followed by "€" (12), and the count line under it (10, italics): the count followed by
// " factures", also for 0 and 1. In a narrow window the label and the amount shrink their font
// (down to a floor) before any of their text is cut; the tile asks for the width they need at
// that floor. A tile with a press action calls it when the count line is
// pressed, and styles that line as a link while the count is above 0.
class DashboardTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb textColor = 0xFF3C3C3C;
    static constexpr QRgb countColor = 0xFF787878;
    static constexpr QRgb noticeColor = DashboardColors::noticeRed;

    DashboardTile(const QString &label, std::function<void()> onCountPressed = {},
                  QWidget *parent = nullptr);

    void setFigures(double amount, int count);
    // Shows `notice` in place of the amount and the count line (their figures could not be
    // read); an empty text shows the figures again.
    void setNotice(const QString &notice);

    ZuText *notice() const { return _notice; }

    ZuText *label() const { return _label; }
    ZuText *amountText() const { return _amount; }
    ZuText *countLine() const { return _count; }

    // The amount as shown: the currency's format without its symbol.
    static QString amountText(double amount);
    // "3 factures".
    static QString countText(int count);

private:
    std::function<void()> _onCountPressed;
    ZuText *_label = nullptr;
    ZuText *_amount = nullptr;
    ZuText *_count = nullptr;
    ZuText *_notice = nullptr;
};
