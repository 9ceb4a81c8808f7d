#pragma once
// Large, realistic and consistent knowledge bases for benchmarks and tests: every fact
// and rule fact names an existing template and only its slots, service names are unique
// and free of restricted symbols, rule-template components name existing templates. The
// same parameters always give the same base.
#include <QString>
#include <memory>

class TKnowledgeBase;

struct LargeBaseParams {
    int templates = 1000;
    int slotsPerTemplate = 10;
    int facts = 100000;
    int rules = 20000;
    int conditionsPerRule = 3;
    int actionsPerRule = 2;
    int slotsPerRuleFact = 3;
    int ruleTemplates = 200;
    int scales = 8;
    int termsPerScale = 3;
    int packagesPerList = 20;
    int functions = 20;
    int vars = 20;
    int tasks = 10;

    // The default sizes (1,000 templates, 100,000 facts of 10 slots, 20,000 rules of 3
    // conditions and 2 actions) multiplied by factor; slots, conditions and actions per
    // element stay as they are, and every count stays at least 1.
    static LargeBaseParams Scaled(double factor);
};

std::unique_ptr<TKnowledgeBase> MakeLargeBase(const LargeBaseParams& p = LargeBaseParams());

// Builds the base and writes it as a project file. 0 on success, -1 on failure.
int WriteLargeBase(const LargeBaseParams& p, const QString& path);
