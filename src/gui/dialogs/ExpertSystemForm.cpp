/*
 * Builds the expert-system description dialog over a shared knowledge base and one of its tasks,
 * and edits that task in place. The constructor fills the fields from the task and shows its logo.
 * A click on the logo opens a file chooser, and ChooseLogo keeps the chosen file only when its
 * bytes decode as a picture. Confirm copies the fields into the task, passes the base, the task
 * and the folders to ExpertSystem::Build under a progress window, and keeps the result for
 * Result(). Build failures and notes about a left-out logo are shown as messages, and the dialog
 * closes in every case.
 */
#include "gui/dialogs/ExpertSystemForm.h"

#include "gui/dialogs/TranslateWindow.h"
#include "gui/presentation/PictureFile.h"
#include "gui/presentation/WaitingProgress.h"
#include "gui/shell/MessageBox.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "storage/LanguageFiles.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The logo box is 96 pixels high and 96 * 3 / 2 = 144 wide, a 3:2 frame. The same height is passed
// each time the picture is shown.
constexpr int kLogoHeight = 96;
} // namespace

TESForm::TESForm(std::shared_ptr<TKnowledgeBase> kb, std::shared_ptr<TTask> task, const TLanguageFiles& language,
                 QWidget* parent)
    : QDialog(parent)
    , kb_(std::move(kb))
    , task_(std::move(task))
    , lang_(language.Language().left(2))
    , parent_(ProgramFolder::Path(QStringLiteral("Expert systems")))
    , programDir_(ProgramFolder::Dir())
{
    setObjectName(QStringLiteral("ESForm"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    auto* form = new QFormLayout;
    top->addLayout(form, 1);
    const auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto line = [&](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    name_ = line("NameEdit", task_->Name);
    authors_ = line("AuthorsEdit", task_->Authors);
    created_ = line("CreationDateEdit", task_->Creation_date);
    // Creation date and version come from the task and cannot be edited here; Confirm does not
    // write them back.
    created_->setEnabled(false);
    version_ = line("VersionEdit", task_->task_Ver);
    version_->setEnabled(false);
    platform_ = new QComboBox(this);
    platform_->setObjectName(QStringLiteral("PlatformBox"));
    platform_->setEditable(true);
    platform_->addItems({ExpertSystem::PlatformText(ExpertSystem::ProjectFilePlatform),
                         ExpertSystem::PlatformText(ExpertSystem::ClipsPlatform)});
    // Confirm uses the index of the matching item directly as the platform value, so the items
    // must stay in the order of the platform values.
    platform_->setCurrentIndex(0);
    description_ = new QPlainTextEdit(task_->Description, this);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    form->addRow(label("NameLabel", QStringLiteral("Название:")), name_);
    form->addRow(label("AuthorsLabel", QStringLiteral("Автор(ы):")), authors_);
    form->addRow(label("CreationDateLabel", QStringLiteral("Дата создания:")), created_);
    form->addRow(label("VersionLabel", QStringLiteral("Версия:")), version_);
    form->addRow(label("PlatformLabel", QStringLiteral("Платформа:")), platform_);
    form->addRow(label("DescriptionLabel", QStringLiteral("Описание:")), description_);

    auto* logoColumn = new QVBoxLayout;
    top->addLayout(logoColumn);
    logoColumn->addWidget(label("LogoLabel", QStringLiteral("Логотип (щелкните, чтобы выбрать):")));
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("LogoImage"));
    logo_->setFixedSize(kLogoHeight * 3 / 2, kLogoHeight);
    logo_->setFrameStyle(QFrame::Box | QFrame::Plain);
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setCursor(Qt::PointingHandCursor);
    logo_->setToolTip(QStringLiteral("Your logo"));
    logo_->installEventFilter(this);
    logoColumn->addWidget(logo_);
    logoColumn->addStretch();
    // a logo that cannot be read shows nothing
    PictureFile::ShowLater(logo_, task_->Logo_file.trimmed(), kLogoHeight);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(name_, &QLineEdit::textEdited, this, &TESForm::nameEdited);
    connect(ok, &QPushButton::clicked, this, &TESForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Translation from language file 19 runs once every control exists; after that the window is
    // fixed at 620 by 330.
    TranslateWindow(this, 19, language);
    setFixedSize(620, 330);
}

void TESForm::SetFolders(const QString& parent, const QString& programDir)
{
    parent_ = parent;
    programDir_ = programDir;
}

bool TESForm::IsPicture(const QByteArray& bytes)
{
    // Any format Qt's image readers can decode counts as a picture. Empty or undecodable bytes
    // give a null image and therefore false.
    return !QImage::fromData(bytes).isNull();
}

void TESForm::nameEdited(const QString& text)
{
    // Warns on each edit that leaves the name blank or made only of spaces, but it blocks neither
    // the edit nor Confirm.
    if (text.trimmed().isEmpty())
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("The name can not be empty")), this);
}

bool TESForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release on the logo counts, so one press-and-release opens one chooser, not two.
    if (watched == logo_ && event->type() == QEvent::MouseButtonRelease) {
        const QString file = QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                                          QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (!file.trimmed().isEmpty())
            ChooseLogo(file);
        // The release is consumed even when the chooser is cancelled, so the label never receives
        // it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TESForm::ChooseLogo(const QString& file)
{
    const QString path = file.trimmed();
    // PictureBytes is given IsPicture to test the file's content. An empty result refuses the
    // file, and the task's logo stays as it was.
    if (ExpertSystem::PictureBytes(path, &TESForm::IsPicture).isEmpty())
        return false;
    task_->Logo_file = path;
    PictureFile::ShowLater(logo_, path, kLogoHeight);
    return true;
}

void TESForm::Confirm()
{
    {
        // The inner block ends the waiting window's life before any message below is shown.
        TWaitingProgress waiting(this);
        const QString wait = LS(QStringLiteral("Please,wait")) + QStringLiteral(" (");
        waiting.Step(wait, 0, 100);
        const QString typed = platform_->currentText();
        // A platform typed with extra spaces still matches its item after trimming; text that
        // matches no item gives -1.
        const int index = platform_->findText(typed.trimmed());
        // Text that matches no item falls back to the project-file platform for the build.
        const int platform = index < 0 ? ExpertSystem::ProjectFilePlatform : index;
        task_->Name = ExpertSystem::AdjustedName(name_->text());
        task_->Authors = authors_->text().trimmed();
        task_->Description = description_->toPlainText().trimmed();
        // For text that matches no item, the task stores the fallback platform's name instead of
        // what was typed. A matched item keeps the typed text untrimmed.
        task_->Platfotm = index < 0 ? ExpertSystem::PlatformText(platform) : typed;

        ExpertSystem::TBuildOptions options;
        options.Parent = parent_;
        options.ProgramDir = programDir_;
        options.Platform = platform;
        options.Lang = lang_;
        options.IsPicture = &TESForm::IsPicture;
        // The progress callback holds waiting by reference, which is valid only while Build runs
        // inside this block.
        options.Progress = [&](int percent) { waiting.Step(wait, percent, 100); };
        result_ = ExpertSystem::Build(*kb_, *task_, options);
    }
    // No folder means nothing was built, so an error message lists each failure on its own line.
    if (result_.Folder.isEmpty()) {
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Expert system creation error")) + QStringLiteral("\r\n255=")
                              + result_.Failures.join(QStringLiteral("\r\n255=")),
                    this);
    } else if (!result_.Created()) {
        // A folder without Created() means a partial build: a warning names the folder and the
        // parts that failed.
        MMessageBox(2, 0, QStringLiteral("0=") + LS(QStringLiteral("The expert system is incomplete; these parts could not be made:"))
                              + QLatin1Char(' ') + result_.Folder + QStringLiteral("\r\n255=")
                              + result_.Failures.join(QStringLiteral("\r\n255=")),
                    this);
    }
    // Logo notes are reported whatever the build outcome, even after an error message.
    if (!result_.Notes.isEmpty())
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("The logo is left out:")) + QStringLiteral("\r\n255=")
                              + result_.Notes.join(QStringLiteral("\r\n255=")),
                    this);
    // The dialog closes even after a failed build; the caller reads Result() to tell which case it
    // was.
    accept();
}
