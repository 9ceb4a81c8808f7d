#pragma once
// A shown page in English with the small clinic base: what the view tests lay their rows,
// tables and descriptions into.
#include "../GuiApp.h"
#include "LanguageScope.h"
#include "PresentationFixtures.h"
#include "visual/Panel.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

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
