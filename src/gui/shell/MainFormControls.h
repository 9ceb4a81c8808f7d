/*
 * Each constant spells exactly its own identifier, so code can name a control through a
 * compiler-checked constant instead of a bare string. All gathers the 101 names for code that must
 * visit each one. Every name appears there once, in declaration order, except that ESExplorerItem
 * comes last.
 */
#pragma once
// Object names of the main window's controls and menu items: the language file 013.lan
// gives their captions and hints under these names followed by "c" and "h". The window
// sets them with setObjectName when it builds itself.

namespace MainFormControls {
// TMainMenus builds neither this group box nor the tab pages below; they name other controls of
// the window.
inline constexpr const char* RzGroupBox1 = "RzGroupBox1";
inline constexpr const char* TabSheet2 = "TabSheet2";
inline constexpr const char* TabSheet3 = "TabSheet3";
inline constexpr const char* TabSheet4 = "TabSheet4";
inline constexpr const char* TabSheet5 = "TabSheet5";
inline constexpr const char* TabSheetCode = "TabSheetCode";
inline constexpr const char* TabSheetES = "TabSheetES";
// FileMenu and the names down to ExitItem are the File menu and its entries; RecentFilesMenu,
// ImportMenu and ExportMenu are submenus of it.
inline constexpr const char* FileMenu = "FileMenu";
inline constexpr const char* OpenItem = "OpenItem";
inline constexpr const char* LoadItem = "LoadItem";
inline constexpr const char* SaveItem = "SaveItem";
inline constexpr const char* SaveAsItem = "SaveAsItem";
inline constexpr const char* RecentFilesMenu = "RecentFilesMenu";
inline constexpr const char* ImportMenu = "ImportMenu";
inline constexpr const char* ExportMenu = "ExportMenu";
inline constexpr const char* ExitItem = "ExitItem";
// KBMenu holds the entries through CloseKBItem. TMainMenus puts UndoItem first in that menu even
// though it is declared last here, and it places NewTemplateItem to NewRuleItem under CreateMenu.
inline constexpr const char* KBMenu = "KBMenu";
inline constexpr const char* NewKBItem = "NewKBItem";
inline constexpr const char* CreateMenu = "CreateMenu";
inline constexpr const char* NewTemplateItem = "NewTemplateItem";
inline constexpr const char* NewFactItem = "NewFactItem";
inline constexpr const char* NewGRuleItem = "NewGRuleItem";
inline constexpr const char* NewRuleItem = "NewRuleItem";
inline constexpr const char* EntityReportsItem = "EntityReportsItem";
inline constexpr const char* ReportItem = "ReportItem";
inline constexpr const char* ImportDataItem = "ImportDataItem";
inline constexpr const char* ImportRulesItem = "ImportRulesItem";
inline constexpr const char* CheckItem = "CheckItem";
inline constexpr const char* RunByRulesItem = "RunByRulesItem";
inline constexpr const char* RunByCasesItem = "RunByCasesItem";
inline constexpr const char* AggregateItem = "AggregateItem";
inline constexpr const char* ReverseItem = "ReverseItem";
inline constexpr const char* CreateESItem = "CreateESItem";
inline constexpr const char* CreateCFMItem = "CreateCFMItem";
inline constexpr const char* DecisionTablesItem = "DecisionTablesItem";
inline constexpr const char* TinyLoomItem = "TinyLoomItem";
inline constexpr const char* CloseKBItem = "CloseKBItem";
inline constexpr const char* UndoItem = "UndoItem";
// ServiceMenu holds ModeMenu, InferenceMenu, DictionariesItem and LanguageMenu, in that order.
inline constexpr const char* ServiceMenu = "ServiceMenu";
inline constexpr const char* ModeMenu = "ModeMenu";
// TMainMenus makes these two mode items checkable, and RussianItem and EnglishItem as well.
inline constexpr const char* OperatorItem = "OperatorItem";
inline constexpr const char* AdministratorItem = "AdministratorItem";
inline constexpr const char* InferenceMenu = "InferenceMenu";
// TMainMenus builds and names DictionariesItem but keeps it hidden.
inline constexpr const char* DictionariesItem = "DictionariesItem";
// This is the interface-language submenu holding RussianItem and EnglishItem. It is separate from
// InferenceMenu, which receives the language libraries' item, and from the LanguageMenu namespace.
inline constexpr const char* LanguageMenu = "LanguageMenu";
inline constexpr const char* RussianItem = "RussianItem";
inline constexpr const char* EnglishItem = "EnglishItem";
// The expert systems menu is built with a separator and ESExplorerItem; the items that
// ExpertSystemCommands lists go above those two.
inline constexpr const char* ExpertSystemsMenu = "ExpertSystemsMenu";
inline constexpr const char* ESExplorerItem = "ESExplorerItem";
// HelpMenu holds AboutItem and DocumentationItem, and DocumentationItem is bound to F1.
inline constexpr const char* HelpMenu = "HelpMenu";
inline constexpr const char* AboutItem = "AboutItem";
inline constexpr const char* DocumentationItem = "DocumentationItem";
// TMainMenus builds neither CopyToMenu nor the Delete, Edit, Translit and Check buttons.
// OpenButton, SaveButton and NewButton are the buttons of the file tool bar.
inline constexpr const char* CopyToMenu = "CopyToMenu";
inline constexpr const char* DeleteButton = "DeleteButton";
inline constexpr const char* EditButton = "EditButton";
inline constexpr const char* TranslitButton = "TranslitButton";
inline constexpr const char* CheckButton = "CheckButton";
inline constexpr const char* OpenButton = "OpenButton";
inline constexpr const char* SaveButton = "SaveButton";
inline constexpr const char* NewButton = "NewButton";
// TMainMenus does not build DetailItem either.
inline constexpr const char* DetailItem = "DetailItem";

// TMainMenus uses these import and export names themselves as the captions of their items.
inline constexpr const char* ImportClipsItem = "ImportClipsItem";
inline constexpr const char* ImportCmapItem = "ImportCmapItem";
inline constexpr const char* ImportBirchItem = "ImportBirchItem";
inline constexpr const char* ImportProtegeItem = "ImportProtegeItem";
inline constexpr const char* ImportRoseItem = "ImportRoseItem";
inline constexpr const char* ImportStarUmlItem = "ImportStarUmlItem";
inline constexpr const char* ImportXMindItem = "ImportXMindItem";
inline constexpr const char* ImportSheafItem = "ImportSheafItem";
inline constexpr const char* ExportClipsItem = "ExportClipsItem";
inline constexpr const char* ExportXtmItem = "ExportXtmItem";
inline constexpr const char* ExportDecisionTablesItem = "ExportDecisionTablesItem";
inline constexpr const char* ExportDroolsItem = "ExportDroolsItem";
inline constexpr const char* ExportFuzzyClipsItem = "ExportFuzzyClipsItem";
inline constexpr const char* ExportPhpItem = "ExportPhpItem";
inline constexpr const char* ExportOwlItem = "ExportOwlItem";
inline constexpr const char* ExportRoseItem = "ExportRoseItem";
inline constexpr const char* ExportRdfItem = "ExportRdfItem";
inline constexpr const char* ExportXmiItem = "ExportXmiItem";
// TMainMenus does not build ClipsEngineItem.
inline constexpr const char* ClipsEngineItem = "ClipsEngineItem";
// LoomMenu is a top-level menu that TMainMenus builds hidden, and SaveBmpItem is its only entry.
inline constexpr const char* LoomMenu = "LoomMenu";
inline constexpr const char* SaveBmpItem = "SaveBmpItem";
// CloudMenu holds CloudBasesMenu and CloudModulesMenu, which are built disabled.
inline constexpr const char* CloudMenu = "CloudMenu";
inline constexpr const char* CloudBasesMenu = "CloudBasesMenu";
inline constexpr const char* CloudModulesMenu = "CloudModulesMenu";
// The names from TreeNewKBButton to OrderByXButton are the buttons of the vertical tree tool bar,
// in the order they appear there.
inline constexpr const char* TreeNewKBButton = "TreeNewKBButton";
inline constexpr const char* TreeNewTemplateButton = "TreeNewTemplateButton";
inline constexpr const char* TreeNewFactButton = "TreeNewFactButton";
inline constexpr const char* TreeNewGRuleButton = "TreeNewGRuleButton";
inline constexpr const char* TreeNewRuleButton = "TreeNewRuleButton";
inline constexpr const char* NewFolderButton = "NewFolderButton";
inline constexpr const char* TreeEditButton = "TreeEditButton";
inline constexpr const char* TreeDeleteButton = "TreeDeleteButton";
inline constexpr const char* RunByRulesButton = "RunByRulesButton";
inline constexpr const char* RunByCasesButton = "RunByCasesButton";
inline constexpr const char* CreateESButton = "CreateESButton";
inline constexpr const char* SaveBmpButton = "SaveBmpButton";
inline constexpr const char* OrderByXButton = "OrderByXButton";
// TMainMenus builds neither the two transliteration items nor OrderedFactsBox.
inline constexpr const char* TranslitRuEngItem = "TranslitRuEngItem";
inline constexpr const char* TranslitEngRuItem = "TranslitEngRuItem";
inline constexpr const char* OrderedFactsBox = "OrderedFactsBox";

// A name declared above must also be added here, or any code that walks All will skip it.
inline constexpr const char* All[] = {
    RzGroupBox1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheetCode, TabSheetES, FileMenu, OpenItem,
    LoadItem, SaveItem, SaveAsItem, RecentFilesMenu, ImportMenu, ExportMenu, ExitItem, KBMenu, NewKBItem,
    CreateMenu, NewTemplateItem, NewFactItem, NewGRuleItem, NewRuleItem, EntityReportsItem, ReportItem,
    ImportDataItem, ImportRulesItem, CheckItem, RunByRulesItem, RunByCasesItem, AggregateItem, ReverseItem,
    CreateESItem, CreateCFMItem, DecisionTablesItem, TinyLoomItem, CloseKBItem, UndoItem, ServiceMenu, ModeMenu,
    OperatorItem, AdministratorItem, InferenceMenu, DictionariesItem, LanguageMenu, RussianItem, EnglishItem,
    ExpertSystemsMenu, HelpMenu, AboutItem, DocumentationItem, CopyToMenu, DeleteButton, EditButton,
    TranslitButton, CheckButton, OpenButton, SaveButton, NewButton, DetailItem,
    ImportClipsItem,
    ImportCmapItem,
    ImportBirchItem,
    ImportProtegeItem,
    ImportRoseItem,
    ImportStarUmlItem,
    ImportXMindItem,
    ImportSheafItem,
    ExportClipsItem,
    ExportXtmItem,
    ExportDecisionTablesItem,
    ExportDroolsItem,
    ExportFuzzyClipsItem,
    ExportPhpItem,
    ExportOwlItem,
    ExportRoseItem,
    ExportRdfItem,
    ExportXmiItem,
    ClipsEngineItem,
    LoomMenu,
    SaveBmpItem,
    CloudMenu,
    CloudBasesMenu,
    CloudModulesMenu,
    TreeNewKBButton,
    TreeNewTemplateButton,
    TreeNewFactButton,
    TreeNewGRuleButton,
    TreeNewRuleButton,
    NewFolderButton,
    TreeEditButton,
    TreeDeleteButton,
    RunByRulesButton,
    RunByCasesButton,
    CreateESButton,
    SaveBmpButton,
    OrderByXButton,
    TranslitRuEngItem,
    TranslitEngRuItem,
    OrderedFactsBox,
    ESExplorerItem,
};
} // namespace MainFormControls
