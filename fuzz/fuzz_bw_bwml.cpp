// The rich-text markup's text side on arbitrary text: reading blocks, fields,
// runs and character styles, the styles of a style record, HTML and plain
// text; and blocks written from fragments read back as they were written.
// Input: a byte choosing the paragraph style of the written block, a line of
// fragments ("<number>:<text>" joined by a zero byte), a line holding a style
// record, then the markup.
#include "bw_fuzz.h"

#include <QRegularExpression>

#include "core/text/bw_bwml.h"
#include "core/text/bw_string.h"

namespace {
// Tags without a "<": every "<" in the HTML from these must be a list's own.
QList<s_bwml_style> plain_tag_styles()
{
    // A style's place in the list equals its list type, 0 to 7.
    QList<s_bwml_style> styles;
    for (int list_type = 0; list_type <= 7; ++list_type) {
        s_bwml_style style;
        style.start_tag = QStringLiteral("[p%1]").arg(list_type);
        style.end_tag = QStringLiteral("[/p]");
        style.character_start_tags = QStringList{QStringLiteral("[c0]"), QStringLiteral("[c1]"), QStringLiteral("[c2]")};
        // One end tag fewer than start tags: character style 2 opens with "[c2]" and has no
        // closing tag, so html() also meets lists of unequal length.
        style.character_end_tags = QStringList{QStringLiteral("[/c0]"), QStringLiteral("[/c1]")};
        style.list_type = list_type;
        styles.append(style);
    }
    return styles;
}

QString without_list_tags(QString html)
{
    // The range must match that of plain_tag_styles. A list type missing here would leave its tags
    // in the HTML and be reported as a fault of the markup.
    for (int list_type = 0; list_type <= 7; ++list_type) {
        html.remove(bw_bwml::list_opening(list_type));
        html.remove(bw_bwml::list_closing(list_type));
    }
    return html;
}

QByteArray fragments_line(const QList<s_bwml_fragment> &fragments)
{
    // A fragment of style 2 with the text "x" becomes "2:x". The text must hold no zero byte and
    // no line feed, as the first would split the fragment and the second would end the line when
    // it is read.
    QByteArray line;
    for (const s_bwml_fragment &fragment : fragments)
        line += QByteArray::number(fragment.character_style) + ':' + fragment.text.toUtf8() + '\0';
    // Drops the zero byte after the last fragment; read_fragments would otherwise see one more,
    // empty fragment of style 0.
    line.chop(1);
    return line;
}

QList<QByteArray> seeds()
{
    const QList<s_bwml_fragment> fragments{{0, QStringLiteral(" The \t capital ")},
                                           {2, QStringLiteral("is \xe2\x80\x9cParis\xe2\x80\x9d")},
                                           {2, QStringLiteral(" and <b> ")},
                                           {1, QStringLiteral("more")}};
    // Two neighbouring blocks share paragraph style 4, whose entry in plain_tag_styles has list
    // type 4, and the last block has no fragments at all.
    const QString written = bw_bwml::join_blocks(
        {bw_bwml::block(1, fragments), bw_bwml::block(4, {{0, QStringLiteral("first")}}),
         bw_bwml::block(4, {{1, QStringLiteral("second")}, {0, QStringLiteral("x < y")}}),
         bw_bwml::block(0, {})});
    // The record must stay free of line feeds, because the target reads it as a single line.
    const QByteArray record = QByteArrayLiteral(
        "<ps0><name>Body</name><start_tag><p></start_tag><end_tag></p></end_tag></ps0>"
        "<ps1><name>List</name><start_tag><li></start_tag><end_tag></li></end_tag><list_type>4</list_type></ps1>"
        "<cs0><name>Plain</name></cs0><cs1><name>Bold</name><start_tag><b></start_tag><end_tag></b></end_tag></cs1>");
    return {QByteArray(1, '\1') + fragments_line(fragments) + '\n' + record + '\n' + written.toUtf8(),
            QByteArray(1, '\0') + "0:a\n\n" + written.toUtf8(),
            QByteArray(1, '\4') + "3:x\0" "3:y\0" "0:z\n" + record + "\n0<bws>1,x,-1<bws>a<bwf>b<bwb><bws><bwb>9<bws><bws>"};
}

QList<s_bwml_fragment> read_fragments(const QByteArray &line)
{
    // The reverse of fragments_line, for any bytes. Only the first colon separates: "2:a:b" is
    // style 2 with the text "a:b". A part without a colon, or with something other than a number
    // before it, gets style 0. An empty line still gives one empty fragment.
    QList<s_bwml_fragment> fragments;
    for (const QByteArray &part : line.split('\0')) {
        const qsizetype colon = part.indexOf(':');
        s_bwml_fragment fragment;
        fragment.character_style = colon < 0 ? 0 : part.left(colon).toInt();
        fragment.text = QString::fromUtf8(colon < 0 ? part : part.mid(colon + 1));
        fragments.append(fragment);
    }
    return fragments;
}

void check_written_block(int paragraph_style, const QList<s_bwml_fragment> &fragments)
{
    // Written before the look for "<", so that block() runs on those fragments too, though their
    // result is not compared.
    const QString written = bw_bwml::block(paragraph_style, fragments);
    for (const s_bwml_fragment &fragment : fragments) {
        if (fragment.text.contains(QLatin1Char('<')))
            return;  // separators typed as text are not kept apart, nor halves joined

    }
    // Neighbouring fragments of one style are expected to come back as a single run: styles 3, 3,
    // 0 count as 2, while 0, 1, 0 count as 3.
    int merged = 0;
    for (int i = 0; i < fragments.size(); ++i)
        merged += i == 0 || fragments.at(i).character_style != fragments.at(i - 1).character_style;
    const QStringList fields = bw_bwml::fields(written);
    const QStringList runs = bw_bwml::runs(fields);
    const QStringList styles = bw_bwml::character_styles(fields);
    // The size test stands before at(0) and at(1), which must not be called on a shorter list. A
    // block without fragments still has to read as one run, hence qMax, and its style field is
    // then not compared.
    if (bw_bwml::blocks(written).size() != 1 || fields.size() != 3
        || fields.at(0) != QString::number(paragraph_style) || runs.size() != qMax(1, merged)
        || styles.size() != runs.size()
        || (merged > 0 && styles.join(QLatin1Char(',')) != fields.at(1)))
        bw_fuzz::fault("a written block does not read back as its fragments", written);
    for (const QString &run : runs) {
        if (run.contains(QLatin1Char('\t')))
            bw_fuzz::fault("a written run keeps a tab", written);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return bw_fuzz::initialize(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bw_fuzz::reader in(data, size);
    // The order of these reads is the input format, which the seeds follow. Empty input is valid:
    // style 0, one empty fragment, an empty record and no markup.
    const int paragraph_style = in.byte() % 8;
    const QList<s_bwml_fragment> fragments = read_fragments(in.line());
    const bw_string record(QString::fromUtf8(in.line()));
    const QString bwml = QString::fromUtf8(in.rest());

    check_written_block(paragraph_style, fragments);

    // Here the markup is arbitrary, so a block may read as no fields at all, but not as one, two
    // or four. Styles and runs must pair up even then.
    for (const QString &block : bw_bwml::blocks(bwml)) {
        const QStringList fields = bw_bwml::fields(block);
        if (!fields.isEmpty() && fields.size() != 3)
            bw_fuzz::fault("a block read with other than three fields", block);
        if (bw_bwml::character_styles(fields).size() != bw_bwml::runs(fields).size())
            bw_fuzz::fault("a block's character styles do not pair with its runs", block);
    }

    // The markup's own text may hold any "<": none of it may reach the HTML.
    const QString html = bw_bwml::html(bwml, plain_tag_styles());
    // The tags in plain_tag_styles use square brackets, so once the list tags are gone a remaining
    // "<" can only come from the markup's text.
    if (without_list_tags(html).contains(QLatin1Char('<')))
        bw_fuzz::fault("text of the markup came out as HTML", bwml + QStringLiteral("\n--\n") + html);

    QStringList names;
    const QList<s_bwml_style> styles = bw_bwml::read_styles(record, &names);
    if (styles.size() > 50 || names.size() > 50)
        bw_fuzz::fault("more styles read than a record may hold");
    // Run for crashes alone: the tags of these styles come from the input and may hold "<"
    // themselves, so the check above would not fit.
    bw_bwml::html(bwml, styles);

    const QString plain = bw_bwml::plain_text(bwml);
    // Simplified text has no white space at its ends and single spaces inside, so simplifying it
    // again changes nothing; "a  b" with two spaces would fail.
    if (plain != plain.simplified())
        bw_fuzz::fault("plain text is not simplified", plain);
    bw_bwml::plain_blocks(bwml);
    return 0;
}
