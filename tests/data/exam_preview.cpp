/*
 * Puts a bw_edit into the state a finished build leaves, so that a browser can take the exam from
 * its preview port. The constructor opens the port, writes the pages and then starts the attempt.
 * The other methods work on that one editor, and the status and results are read afresh at each
 * call, so a test can poll them.
 */
#include "exam_preview.h"

#include "bw4editor/exam_editor/bw_edit.h"
#include "core/link/bw_server.h"

#include <QFileInfo>

exam_preview::exam_preview(const QString &specification, const QHash<QString, QByteArray> &files,
                           const QString &content_record, const QString &user_record)
    : editor(new bw_edit(nullptr, specification, QString()))
{
    s_build &b = editor->build_state;
    editor->start_preview_server(0);
    // The pages lie in a folder of their own, as a finished build leaves them.
    b.pages_folder = pages.path() + QLatin1Char('/');
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        // A key may hold a folder, as "buttons/round_1.png" does, so that folder is made before
        // the file is written.
        const QString name = QLatin1Char('/') + file.key();
        bw_string::make_folder(QFileInfo(editor->page_path(name)).path());
        bw_string::write_private_file(editor->page_path(name), file.value());
        b.file_names << name;
    }
    editor->content_record = bw_string(content_record);
    editor->user_record = bw_string(user_record);
    editor->start_preview_attempt();
}

exam_preview::~exam_preview()
{
    // Deleted before the member pages removes its folder, which the editor's pages_folder names.
    delete editor;
}

bool exam_preview::listening() const
{
    // Without a server this is false, and the null pointer is not followed.
    return editor->build_state.build_server && editor->build_state.build_server->isListening();
}

quint16 exam_preview::port() const
{
    return editor->build_state.preview_port;
}

QString exam_preview::address() const
{
    return editor->preview_address();
}

void exam_preview::serve_index(const QByteArray &page)
{
    bw_string::write_private_file(editor->page_path(QStringLiteral("/index.html")), page);
}

int exam_preview::exam_status() const
{
    return editor->preview_result.internal_exam_status;
}

void exam_preview::finish_attempt()
{
    editor->preview_result.internal_exam_status = 3;
}

QString exam_preview::run_data(const QString &key) const
{
    return editor->preview_result.result.get_string(key);
}

bool exam_preview::scored() const
{
    return !editor->preview_result.final_result.is_empty();
}

QString exam_preview::final_result(const QString &key) const
{
    return editor->preview_result.final_result.get_string(key);
}
