#pragma once
#include <QList>
#include <QString>

// One menu command. The menu bar and the navigation tree are both built from
// the table below; what a command does is its target, which the subsystem that
// builds the window registers with Commands::registerTarget. Until then the
// command is shown greyed out.
struct MenuCommand {
    QString menu;      // menu, then "/" and the sub-menu: "结算中心/批量收款"
    QString caption;
    QString right;     // passed to CheckRight first; empty for the three free commands
    QString target;    // target id: the window class, or one of the shell's own below
    QString argument;  // what a shared window is pointed at (lookup category, quote mode)
    QString treeGroup; // parent path of the tree node; empty: no node in the tree
    QString treeText;  // the node's text where it differs from the caption
    int treeNumber;    // the node's command number (state index); -1 without a node
    int treeOrder;     // the node's position in the whole tree

    bool inTree() const { return !treeGroup.isEmpty(); }
    QString nodeText() const { return treeText.isEmpty() ? caption : treeText; }
};

// Every command, in menu order.
const QList<MenuCommand> &MenuCommands();

// The shell's own targets.
inline const QString kTargetSwitchUser = QStringLiteral("TF_Main.switchUser");
inline const QString kTargetExit = QStringLiteral("TF_Main.exitFromMenu");

// Each subsystem's registration of the targets it has built; the main window
// calls this before it builds its menus.
void RegisterSubsystemCommands();
