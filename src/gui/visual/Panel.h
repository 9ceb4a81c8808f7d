#pragma once
// A panel: a container that may show a caption. Views place labels, edits and pictures on
// it by coordinates.
#include <QLabel>

class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
    // The caption as given; every "_" is shown as a blank.
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

private:
    QString caption_;
};
