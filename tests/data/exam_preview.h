#ifndef EXAM_PREVIEW_H
#define EXAM_PREVIEW_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

class bw_edit;

// The exam editor with its preview port open on 127.0.0.1 and the built pages
// in memory, as a finished build leaves them. Kept apart from the build
// program's headers, whose names the editor's own share.
class exam_preview
{
public:
    exam_preview(const QString &specification, const QHash<QString, QByteArray> &files,
                 const QString &content_record, const QString &user_record);
    ~exam_preview();

    bool listening() const;
    quint16 port() const;
    // Where the author's browser is sent: the server and the preview's key, ending in "/".
    QString address() const;
    // Replaces the first page the browser is sent.
    void serve_index(const QByteArray &page);
    int exam_status() const;
    // As after a finished attempt, so the results page shows its figures.
    void finish_attempt();
    QString run_data(const QString &key) const;
    bool scored() const;
    QString final_result(const QString &key) const;

private:
    QTemporaryDir pages;
    bw_edit *editor;
};

#endif
