#pragma once
// A shown page in English with the small clinic base: what the view tests lay their rows,
// tables and descriptions into.
#include "../GuiApp.h"
#include "LanguageScope.h"
#include "PresentationFixtures.h"
#include "gui/visual/Panel.h"

#include <QDir>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

// With ORVX_SNAPSHOT_DIR set, a picture of the widget is saved there to be looked at.
// Only the top `height` pixels when given.
inline void snapshot(QWidget& w, const char* name, int height = 0)
{
    const QByteArray dir = qgetenv("ORVX_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        w.grab(QRect(0, 0, w.width(), height > 0 ? height : w.height()))
            .save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

class PresentationPage : public ::testing::Test {
protected:
    QApplication& application = app(); // before any widget
    LanguageScope english;
    QWidget page;
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();

    void SetUp() override
    {
        page.resize(600, 2000);
        page.show();
    }

    // The shown panels directly on a container, top to bottom.
    static QList<TPanel*> rowsOf(const QWidget* container)
    {
        QList<TPanel*> rows;
        for (TPanel* p : container->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
            if (!p->isHidden())
                rows << p;
        std::stable_sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        return rows;
    }
};
