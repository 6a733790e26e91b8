/*
 * Keeps the latest text of each status panel in a map and passes every change on to the sink, once
 * one has been set.
 */
#include "shell/status.h"

#include <QMap>

namespace StatusPanels {
static QMap<int, QString> g_texts;
static std::function<void(int, const QString &)> g_sink;

void set(int panel, const QString &text)
{
    g_texts[panel] = text;
    if (g_sink)
        g_sink(panel, text);
}
QString text(int panel) { return g_texts.value(panel); }
void setSink(std::function<void(int, const QString &)> sink) { g_sink = std::move(sink); }
}
