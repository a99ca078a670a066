#pragma once

#include <QMainWindow>

// The application's top-level window. It carries the product title; the shell's menus,
// bars and dashboard are placed in it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 700;

    explicit MainWindow(QWidget *parent = nullptr);

    static QString applicationTitle();
};
