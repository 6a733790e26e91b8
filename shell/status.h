#pragma once
#include <QString>
#include <functional>

// The main window's twelve status panels. The login and OpenChildForm write
// them; the main window shows them.
namespace StatusPanels {
void set(int panel, const QString &text);
QString text(int panel);
void setSink(std::function<void(int, const QString &)> sink);
}
