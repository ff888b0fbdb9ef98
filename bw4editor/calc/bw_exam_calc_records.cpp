// A scored attempt's texts for people and for storage: the translated
// results texts, the database record, the log line and the tagged-text reading.
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"

#include <QDateTime>

namespace {

// Turns an attempt into stored or logged text, and tagged text back into an attempt. The database
// record has two parts: a readable headline block, and a fuller body that is compressed and
// encoded. The log line flattens the attempt into tab-separated columns, and the reading method
// fills an attempt from tagged text that is already unpacked. Headline and log figures come from
// final_result, so the attempt has to be scored before either is made.
QString line(const QString &tag, const QString &value)
{
    return bw_string::element(tag, value) + QLatin1Char('\n');
}

// Adds up comma-separated milliseconds and gives hours, minutes and seconds without leading zeros:
// 3600000,125900 makes 3725 whole seconds and so 1:2:5. An empty list gives 0:0:0.
QString duration(const QString &times)
{
    qint64 total = 0;
    for (const QString &part : times.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 ms = part.toLongLong(&ok, 10);
        // Parts that are no number or are negative are left out, so one bad entry does not spoil
        // the total.
        if (ok && ms >= 0)
            total += ms;
    }
    // Milliseconds are cut off once, after the sum, so that fractions of several screens still
    // count: 600 and 600 give one second, not none.
    const qint64 seconds = total / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    return QString::number(hours) + QLatin1Char(':') + QString::number(minutes) + QLatin1Char(':')
           + QString::number(seconds - hours * 3600 - minutes * 60);
}

}

// The number has to spell out all the digits of the pattern. A time that was not set is 0, which
// does not parse, and gives an empty text instead of a made-up date.
QString bw_exam_calc::number_as_date(qint64 number, const QString &format)
{
    const QDateTime when =
        QDateTime::fromString(QString::number(number), QStringLiteral("yyyyMMddhhmmss"));
    return when.isValid() ? when.toString(format) : QString();
}

// Changes the caller's text in place, taking attempt.screens_info as the source of the words.
void bw_exam_calc::translate_text(QString &text, s_individual_result &attempt)
{
    bw_calc_tags::put_result_words(text, attempt.screens_info, bw_calc_tags::result_word_count);
}

// This also changes the attempt: its three results texts are translated in place on the way. The
// headline repeats some of the body's values, such as ruid and the times, so they can be read
// without unpacking the body.
QString bw_exam_calc::prepare_for_database(s_individual_result &attempt)
{
    const bw_string &final_result = attempt.final_result;
    QString head;
    head += line(QStringLiteral("cid"), attempt.content_record.get_string(QStringLiteral("bwid")));
    // These are copied as scoring wrote them, so percent_int holds the digits of percent_str
    // without the point.
    for (const char *key : {"percent_int", "percent_str", "pass_level", "custom_result_note", "total",
                            "max", "min"})
        head += line(QLatin1String(key), final_result.get_string(QLatin1String(key)));
    // The test looks at the attempt but the value comes from final_result, where finish() put it
    // under the same condition.
    if (!attempt.pause_info.is_empty())
        head += line(QStringLiteral("pause_info"), final_result.get_string(QStringLiteral("pause_info")));
    if (!attempt.verifier_id.isEmpty()) {
        // The headline joins first and last name into one value, while the body below keeps them
        // apart.
        head += line(QStringLiteral("verifier"),
                     attempt.verifier_first_name + QLatin1Char(' ') + attempt.verifier_last_name);
        head += line(QStringLiteral("verifier_explanation"), attempt.verification_explanation);
        head += line(QStringLiteral("verifier_form_of_id"), attempt.verification_form_of_id);
    }
    if (attempt.proxy_selected)
        head += line(QStringLiteral("completer"), attempt.completer);
    const QString confidence = attempt.result.get_string(QStringLiteral("screen_confidence"));
    if (!confidence.isEmpty())
        head += line(QStringLiteral("screen_confidence"), confidence);
    head += line(QStringLiteral("content_version"), final_result.get_string(QStringLiteral("content_version")));
    head += line(bw_calc_tags::categories, final_result.get_string(bw_calc_tags::categories));
    head += line(QStringLiteral("ruid"), attempt.ruid);
    // Both times are stored as digit numbers, not in a display format.
    head += line(QStringLiteral("start_time"), QString::number(attempt.start_time));
    head += line(QStringLiteral("end_time"), QString::number(attempt.end_time));
    head += line(QStringLiteral("finish_type"), QString::number(attempt.finish_type));
    head += line(QStringLiteral("ip_address"), attempt.ip_address);
    // This is the sum of the times spent on the screens, not the distance between start_time and
    // end_time, so the two can differ.
    head += line(QStringLiteral("duration"), duration(final_result.get_string(QStringLiteral("screen_times"))));
    if (attempt.finish_type == 3)
        head += line(QStringLiteral("force_finish"), attempt.result.get_string(QStringLiteral("force_finish_data")));
    // Every finish_type other than 1 gets this line, the default 0 included; type 3 therefore has
    // both force_finish and timed_out.
    if (attempt.finish_type != 1)
        head += line(QStringLiteral("timed_out"), QStringLiteral("1"));

    QString body;
    if (!attempt.verifier_id.isEmpty()) {
        body += bw_string::element(QStringLiteral("verifier_id"), attempt.verifier_id);
        body += bw_string::element(QStringLiteral("verifier_username"), attempt.verifier_username);
        body += bw_string::element(QStringLiteral("verifier_first_name"), attempt.verifier_first_name);
        body += bw_string::element(QStringLiteral("verifier_last_name"), attempt.verifier_last_name);
        body += bw_string::element(QStringLiteral("verification_explanation"), attempt.verification_explanation);
        body += bw_string::element(QStringLiteral("verification_form_of_id"), attempt.verification_form_of_id);
    }
    if (attempt.proxy_selected) {
        body += bw_string::element(QStringLiteral("proxy_bwid"), attempt.proxy_bwid);
        body += bw_string::element(QStringLiteral("proxy_first_name"), attempt.proxy_first_name);
        body += bw_string::element(QStringLiteral("proxy_last_name"), attempt.proxy_last_name);
        body += bw_string::element(QStringLiteral("proxy_username"), attempt.proxy_username);
        body += bw_string::element(QStringLiteral("proxy_account"), attempt.proxy_account);
        body += bw_string::element(QStringLiteral("completer"), attempt.completer);
    }
    // Translation has to come before the texts are added to the body below, or the stored copy
    // would keep its untranslated placeholders.
    translate_text(attempt.results_text_preparation, attempt);
    translate_text(attempt.results_text_passed, attempt);
    translate_text(attempt.results_text_failed, attempt);
    body += bw_string::element(QStringLiteral("content_record"), attempt.content_record.text);
    body += bw_string::element(QStringLiteral("result"), attempt.result.text);
    body += bw_string::element(QStringLiteral("final_result"), attempt.final_result.text);
    body += bw_string::element(QStringLiteral("try_again_original_final_result"), attempt.try_again_original_final_result.text);
    body += bw_string::element(QStringLiteral("try_again_original_result"), attempt.try_again_original_result.text);
    body += bw_string::element(QStringLiteral("results_text_preparation"), attempt.results_text_preparation);
    body += bw_string::element(QStringLiteral("results_text_passed"), attempt.results_text_passed);
    body += bw_string::element(QStringLiteral("results_text_failed"), attempt.results_text_failed);
    body += bw_string::element(QStringLiteral("screen_number_list"), attempt.screen_number_list);
    body += bw_string::element(QStringLiteral("user_display_name"), attempt.user_display_name);
    body += bw_string::element(QStringLiteral("ruid"), attempt.ruid);
    body += bw_string::element(QStringLiteral("ip_address"), attempt.ip_address);
    body += bw_string::element(QStringLiteral("agent"), QString::number(attempt.agent));
    body += bw_string::element(QStringLiteral("platform"), QString::number(attempt.platform));
    body += bw_string::element(QStringLiteral("failed_screen_list"), attempt.failed_screen_list);
    // The texts kept from the first try are written only when a list of screens to try again
    // exists. The two original result records above are written in either case, and are empty when
    // there was no second try.
    if (!attempt.try_again_screen_number_list.isEmpty()) {
        body += bw_string::element(QStringLiteral("try_again_screen_number_list"), attempt.try_again_screen_number_list);
        body += bw_string::element(QStringLiteral("try_again_original_results_text_preparation"),
                        attempt.try_again_original_results_text_preparation);
        body += bw_string::element(QStringLiteral("try_again_original_results_text_failed"),
                        attempt.try_again_original_results_text_failed);
        body += bw_string::element(QStringLiteral("try_again_original_results_text_passed"),
                        attempt.try_again_original_results_text_passed);
        body += bw_string::element(QStringLiteral("try_again_original_failed_screen_list"),
                        attempt.try_again_original_failed_screen_list);
    }
    body += bw_string::element(QStringLiteral("start_time"), QString::number(attempt.start_time));
    body += bw_string::element(QStringLiteral("end_time"), QString::number(attempt.end_time));

    // qCompress puts the uncompressed length in front of the zlib data, so a reader has to decode
    // the base64 and then use qUncompress or skip those four bytes. Base64 is plain ASCII without
    // angle brackets, so it converts through Latin-1 without loss and cannot break the tags around
    // it.
    const QByteArray packed = qCompress(body.toUtf8(), 9).toBase64();
    return QStringLiteral("<result><headline_data>\n") + head + QStringLiteral("\n</headline_data>\n<bw_compressed>")
           + QString::fromLatin1(packed) + QStringLiteral("</bw_compressed></result>\n");
}

// Expects the tags themselves in the text: it does not decode a bw_compressed block. Apart from
// the proxy details, the fields named here are overwritten, whatever the attempt held before.
void bw_exam_calc::populate_result(s_individual_result &attempt, QString tagged)
{
    const bw_string in(tagged);
    auto text = [&in](const char *tag) { return in.get_string(QLatin1String(tag)); };
    // Narrows to int, which suits small codes and flags. The start and end times are read without
    // it, since fourteen digits do not fit into 32 bits.
    auto number = [&in](const char *tag) { return static_cast<int>(in.get_int(QLatin1String(tag))); };
    attempt.internal_exam_status = number("internal_exam_status");
    attempt.verifier_id = text("verifier_id");
    attempt.verifier_username = text("verifier_username");
    attempt.verifier_first_name = text("verifier_first_name");
    attempt.verifier_last_name = text("verifier_last_name");
    attempt.verification_explanation = text("verification_explanation");
    attempt.verification_form_of_id = text("verification_form_of_id");
    attempt.verification_needed = number("verification_needed");
    attempt.external_approval = number("external_approval");
    attempt.external_response = text("external_response").toUtf8();
    attempt.ruid = text("ruid");
    attempt.ip_address = text("ip_address");
    attempt.screen_number_list = text("screen_number_list");
    attempt.failed_screen_list = text("failed_screen_list");
    attempt.try_again_screen_number_list = text("try_again_screen_number_list");
    attempt.results_text_preparation = text("results_text_preparation");
    attempt.results_text_passed = text("results_text_passed");
    attempt.results_text_failed = text("results_text_failed");
    // A nested record arrives as the text of one tag and is wrapped in a bw_string of its own, so
    // that its inner tags can be looked up separately.
    attempt.try_again_original_final_result = bw_string(text("try_again_original_final_result"));
    attempt.try_again_original_result = bw_string(text("try_again_original_result"));
    attempt.try_again_original_results_text_preparation = text("try_again_original_results_text_preparation");
    attempt.try_again_original_results_text_failed = text("try_again_original_results_text_failed");
    attempt.try_again_original_results_text_passed = text("try_again_original_results_text_passed");
    attempt.try_again_original_failed_screen_list = text("try_again_original_failed_screen_list");
    attempt.pause_info = bw_string(text("pause_info"));
    attempt.start_time = in.get_int(QStringLiteral("start_time"));
    attempt.end_time = in.get_int(QStringLiteral("end_time"));
    attempt.content_record = bw_string(text("content_record"));
    attempt.screens_info = bw_string(text("screens_info"));
    attempt.result = bw_string(text("result"));
    attempt.final_result = bw_string(text("final_result"));
    attempt.user_display_name = text("user_display_name");
    attempt.finish_type = number("finish_type");
    attempt.agent = number("agent");
    attempt.platform = number("platform");
    // Only the value 1 counts as true; other numbers read as false.
    attempt.proxy_selected = in.get_int(QStringLiteral("proxy_selected")) == 1;
    attempt.external_result_send = in.get_int(QStringLiteral("external_result_send")) == 1;
    // Without a proxy these fields are not cleared, so an attempt that is used again keeps its
    // earlier proxy details.
    if (attempt.proxy_selected) {
        attempt.proxy_bwid = text("proxy_bwid");
        attempt.proxy_first_name = text("proxy_first_name");
        attempt.proxy_last_name = text("proxy_last_name");
        attempt.proxy_username = text("proxy_username");
        attempt.proxy_account = text("proxy_account");
        attempt.completer = text("completer");
    }
}

// Gives one line of twenty columns. Both proxy branches add the same number of columns, and this
// has to stay so, or later columns would shift between lines.
QString bw_exam_calc::prepare_for_logging(s_individual_result &attempt, QString first_name,
                                          QString last_name, QString username, QString account,
                                          QString date_format)
{
    QStringList columns;
    columns << attempt.content_record.get_string(QStringLiteral("name"));
    // With a proxy, the proxy's details stand in the main name columns and the names passed in
    // move to the last three columns, without the account. Otherwise those last three stay empty.
    if (attempt.proxy_selected)
        columns << attempt.proxy_first_name << attempt.proxy_last_name << attempt.proxy_username
                << attempt.proxy_account;
    else
        columns << first_name << last_name << username << account;
    // A time that is not set gives an empty column and keeps its place.
    columns << number_as_date(attempt.start_time, date_format) << number_as_date(attempt.end_time, date_format);
    for (const char *key : {"total", "min", "max", "percent_str"})
        columns << attempt.final_result.get_string(QLatin1String(key));
    // The description is found in two steps: pass_level 2 selects the entry of screens_info named
    // by the prefix followed by 2, and the description is read from within that entry.
    columns << bw_string(attempt.screens_info.get_string(
                             bw_calc_tags::pass_level_prefix
                             + attempt.final_result.get_string(QStringLiteral("pass_level"))))
                   .get_string(bw_calc_tags::result_description);
    columns << attempt.verifier_first_name << attempt.verifier_last_name << attempt.verifier_username
            << attempt.verification_explanation << attempt.verification_form_of_id;
    if (attempt.proxy_selected)
        columns << first_name << last_name << username;
    else
        columns << QString() << QString() << QString();
    QString result;
    // A tab follows each column, the last one included, so the line ends in a tab and a newline.
    for (const QString &column : columns)
        result += column + QLatin1Char('\t');
    return result + QLatin1Char('\n');
}
