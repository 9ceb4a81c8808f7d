/*
 * Shows the program's message box. MessageBoxText turns colour=text lines into coloured rows and a
 * button set into translated captions. TMessageBoxForm lays these out beside an optional style
 * icon, above the program's name and version. MMessageBox runs the form modally and returns the
 * clicked button's index. A process-wide answerer, once set, replaces the dialog for every call,
 * including ShowMessage and the installed handler.
 */
#include "gui/shell/MessageBox.h"

#include "util/Application.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

namespace {

TMessageBoxAnswerer& answerer()
{
    // A function-local static shared by every call; it stays empty until SetMessageBoxAnswerer
    // fills it.
    static TMessageBoxAnswerer a;
    return a;
}

QPixmap iconPixmap(int icon)
{
    QStyle::StandardPixmap sp;
    switch (icon) {
    case 0: sp = QStyle::SP_MessageBoxInformation; break;
    case 1: sp = QStyle::SP_MessageBoxQuestion; break;
    case 2: sp = QStyle::SP_MessageBoxCritical; break;
    // Any other number gives a null pixmap, and the form then adds no icon label.
    default: return {};
    }
    return QApplication::style()->standardIcon(sp).pixmap(32, 32);
}

} // namespace

namespace MessageBoxText {

QColor FromColourValue(int value)
{
    // Red comes from the low byte, then green, then blue: 255 gives red and 0xFF0000 gives blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::vector<TRow> Rows(const QString& text)
{
    std::vector<TRow> rows;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        int value = 0;
        // eq > 0 needs at least one character before '=', so a line starting with '=' stays whole.
        // "$FF=Stop" reads hex FF as 255 and gives a red row "Stop"; "x=1" fails toInt and is
        // shown whole in black.
        if (eq > 0) {
            const QString colour = line.left(eq).trimmed();
            value = colour.startsWith(QLatin1Char('$')) ? colour.mid(1).toInt(&ok, 16) : colour.toInt(&ok, 10);
        }
        if (ok)
            rows.push_back({FromColourValue(value), line.mid(eq + 1)});
        else
            rows.push_back({Qt::black, line});
    }
    return rows;
}

QString Black(const QString& plain)
{
    QStringList out;
    for (const QString& line : plain.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        out.append(QStringLiteral("0=") + line);
    return out.join(QLatin1Char('\n'));
}

int RowHeight(const QString& row)
{
    // 42 characters give 16 pixels and 43 give 32; an empty row still gets 16.
    return 16 * std::max<int>(1, static_cast<int>((row.size() + 41) / 42));
}

QStringList Buttons(int set)
{
    switch (set) {
    case 0: return {LS(QStringLiteral("Close"))};
    case 1: return {LS(QStringLiteral("Yes")), LS(QStringLiteral("No"))};
    case 2: return {LS(QStringLiteral("Close")), LS(QStringLiteral("Run"))};
    case 3: return {LS(QStringLiteral("Remove")), LS(QStringLiteral("Copy"))};
    // Set 4, or any other number, gives no buttons; the box then closes only without a button,
    // answering -1.
    default: return {};
    }
}

} // namespace MessageBoxText

TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer a)
{
    TMessageBoxAnswerer old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

TMessageBoxForm::TMessageBoxForm(int icon, int buttons, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMessageBox"));
    setWindowTitle(Application::Title());
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    const QPixmap pixmap = iconPixmap(icon);
    if (!pixmap.isNull()) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Icon"));
        picture->setPixmap(pixmap);
        picture->setAlignment(Qt::AlignTop);
        body->addWidget(picture);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    body->addLayout(rows, 1);
    for (const auto& row : MessageBoxText::Rows(text)) {
        auto* label = new QLabel(row.Text, this);
        label->setObjectName(QStringLiteral("Row"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setMinimumWidth(300);
        label->setMinimumHeight(MessageBoxText::RowHeight(row.Text));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, row.Colour);
        label->setPalette(p);
        rows->addWidget(label);
    }
    auto* version = new QLabel(QLatin1Char(' ') + Application::Title() + QStringLiteral(" v.") + Application::Version() +
                                   QLatin1Char(' '),
                               this);
    version->setObjectName(QStringLiteral("Version"));
    version->setEnabled(false);
    outer->addWidget(version);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    const QStringList captions = MessageBoxText::Buttons(buttons);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions.at(i), this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        // The button's index is the answer; result_ stays -1 when the dialog closes any other way.
        connect(b, &QPushButton::clicked, this, [this, i] {
            result_ = i;
            accept();
        });
        buttonRow->addWidget(b);
        if (i == 0)
            b->setDefault(true);
    }
    outer->addLayout(buttonRow);
}

int MMessageBox(int icon, int buttons, const QString& text, QWidget* parent)
{
    // With an answerer set no dialog is built, and its return value is the answer.
    if (answerer())
        return answerer()(icon, buttons, text);
    TMessageBoxForm box(icon, buttons, text, parent ? parent : QApplication::activeWindow());
    box.adjustSize();
    // The box is centred on the parent's frame once adjustSize has fixed its size.
    if (QWidget* over = box.parentWidget())
        box.move(over->frameGeometry().center() - box.rect().center());
    box.exec();
    return box.Result();
}

void ShowMessage(TMessageKind kind, const QString& text, QWidget* parent)
{
    // Warning takes icon 1, the question picture; any other kind shows no icon.
    const int icon = kind == TMessageKind::Information ? 0
                     : kind == TMessageKind::Warning   ? 1
                     : kind == TMessageKind::Error     ? 2
                                                       : -1;
    MMessageBox(icon, 0, MessageBoxText::Black(text), parent);
}

Messages::Handler InstallMessageBox(QWidget* window)
{
    // QPointer turns null once the window is destroyed, so later messages fall back to the active
    // window.
    QPointer<QWidget> owner(window);
    return Messages::SetHandler([owner](TMessageKind kind, const QString& text) { ShowMessage(kind, text, owner.data()); });
}
