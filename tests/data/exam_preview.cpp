#include "exam_preview.h"

#include "bw4editor/exam_editor/bw_edit.h"
#include "core/link/bw_server.h"

exam_preview::exam_preview(const QString &specification, const QHash<QString, QByteArray> &files,
                           const QString &content_record, const QString &user_record)
    : editor(new bw_edit(nullptr, specification, QString()))
{
    s_build &b = editor->build_state;
    bw_server *server = new bw_server(editor);
    server->wait_for_end = false;
    server->listen(QHostAddress::LocalHost, 0);
    b.build_server = server;
    b.preview_port = server->serverPort();
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        b.file_names << QLatin1Char('/') + file.key();
        b.file_contents << file.value();
    }
    editor->content_record = bw_string(content_record);
    editor->user_record = bw_string(user_record);
    editor->start_preview_attempt();
}

exam_preview::~exam_preview()
{
    delete editor;
}

bool exam_preview::listening() const
{
    return editor->build_state.build_server && editor->build_state.build_server->isListening();
}

quint16 exam_preview::port() const
{
    return editor->build_state.preview_port;
}

void exam_preview::serve_index(const QByteArray &page)
{
    s_build &b = editor->build_state;
    const qsizetype at = b.file_names.indexOf(QStringLiteral("/index.html"));
    if (at >= 0)
        b.file_contents[at] = page;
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
