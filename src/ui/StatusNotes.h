#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

namespace ardeno::ui {

// Short texts for the clerk about work that goes on without a window, one per subject: the product
// copies waiting for the chain's management database, an e-mail still on its way after the clerk
// stopped waiting for it. The main window shows them in its status bar. Windows' thread only.
class StatusNotes : public QObject
{
    Q_OBJECT
public:
    static StatusNotes& instance();

    // Sets the subject's text; an empty text removes it.
    void set(const QString& subject, const QString& text);
    QString text(const QString& subject) const;
    // Every text, in the order their subjects first came.
    QStringList texts() const;

signals:
    void changed();

private:
    QList<std::pair<QString, QString>> m_notes;
};

} // namespace ardeno::ui
