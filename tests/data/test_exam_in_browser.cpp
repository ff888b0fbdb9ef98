// An exam with every answer kind, built by the installed build program in
// each visual style a new personal database carries, served by the exam
// editor's preview port on 127.0.0.1 and answered in a headless browser; the
// posted run data is scored by the editor's results page. An export is also
// opened from disk.
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw_test.h"
#include "bw_test_browser.h"
#include "bw_test_editor.h"
#include "bw_test_objects.h"
#include "bw4editor/connection/bw_connect.h"
#include "core/link/bw_link.h"
#include "core/text/bw_bwml.h"
#include "exam_preview.h"

namespace {
// A loaded machine starts the build program and builds slowly.
const int program_wait_ms = 120000;
// What the build logs when it will not read the style folder it was given.
const char *const refused_style_folder = "The style folder lies outside the database folders";
// The background of the test's style without images, which no shipped style has.
const char *const without_images_colour = "FFF4E0";
using bw_test_objects::box;
using bw_test_objects::object;
using bw_test_objects::object_id;

QString answers(const QStringList &pairs)
{
    QStringList entries;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        entries << pairs.at(i) + QStringLiteral("<q3m>") + pairs.at(i + 1);
    return QStringLiteral("<marks_array>") + entries.join(QStringLiteral("<b6w>")) + QStringLiteral("</marks_array>");
}

// Feedback on the menu's mark: condition 0 shows when it is full, 1 when below.
QString feedback(int n, int condition, int shown)
{
    return object(n, 10, box(0, 200 + n, 1, 1)
                             + QStringLiteral("<fb_target>1</fb_target><fb_condition>%1</fb_condition>"
                                              "<control_link>%2</control_link><display_link_0>%3</display_link_0>")
                                   .arg(condition)
                                   .arg(object_id(4), object_id(shown)));
}

// One screen per answer kind, each answered as a row of the shared marking
// table gives it: the kind, the screen, what the page types, the score.
struct s_kind_screen
{
    const char *kind;
    QString objects;
    QString typed;
    int score;
};

QList<s_kind_screen> kind_screens()
{
    return {
        {"button", object(1, 4, box(40, 40, 80, 40) + "<mark_if_selected>200</mark_if_selected>"), "", 200},
        {"hotspot", object(2, 5, box(40, 40, 60, 60) + "<mark_if_selected>-50</mark_if_selected>"
                                     "<mark_if_not_selected>100</mark_if_not_selected>"), "", -50},
        {"true_false", object(3, 6, box(40, 40, 120, 40) + "<mark_if_true_selected>100</mark_if_true_selected>"
                                        "<mark_if_false_selected>-50</mark_if_false_selected>"), "", -50},
        // The lists as the editor keeps them: a row left blank keeps its place and is not offered.
        {"menu", object(4, 7, box(40, 40, 120, 24) + answers({"a", "0", "", "0", "b", "100", "c", "50"}))
                     + object(20, 1, box(40, 100, 200, 20) + "<bwml>0<bws>0<bws>Well done</bwml>")
                     + object(21, 1, box(40, 130, 200, 20) + "<bwml>0<bws>0<bws>Look again</bwml>")
                     + feedback(22, 0, 20) + feedback(23, 1, 21), "", 100},
        {"text_field", object(5, 8, box(40, 40, 120, 24) + "<field_type>0</field_type>" + answers({"", "0", "Paris", "150"})),
         "Pari", 150},
        {"number_field", object(6, 8, box(40, 40, 120, 24) + "<field_type>4</field_type>"
                                          + answers({"2-4", "50", "3", "100"})), "3", 100},
        {"drag", object(7, 2, box(300, 40, 120, 120) + "<name>box</name>")
                     + object(8, 9, box(40, 60, 60, 40) + "<bwml>0<bws>0,0<bws>drag<bwf> me</bwml><marks_array><sid>" + object_id(7)
                                        + "</sid><mk>100</mk></marks_array>"), "", 100},
    };
}

// The picture of the drag that the editor renders for publishing, with the
// margin by which it reaches beyond the drag's box.
QString drag_picture(const QString &id)
{
    QImage image(64, 44, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<%1_drag_image>%2</%1_drag_image><%1_drag_adjustment>2</%1_drag_adjustment>"
                          "<%1_width>64</%1_width><%1_height>44</%1_height>")
        .arg(id, QString::fromLatin1(png.toBase64()));
}

// The results lines the calculator fills, one kind each.
QString results_lines()
{
    QString lines;
    for (const char *kind : {"menu", "field", "drag"})
        lines += QStringLiteral("<%1><p>__num__: <bwmu7ops__num__>__options__</bwmu7ops__num__> __score___num____</p></%1>")
                     .arg(QLatin1String(kind));
    for (const char *kind : {"select_button", "tf_button"})
        lines += QStringLiteral("<%1><p>__num__: __score___num____</p></%1>").arg(QLatin1String(kind));
    return lines;
}

const char *const export_driver = R"(<script>
var bw_shown_ready = false;
window.addEventListener('message', function (event) { if (event.data && event.data.event == 'ready' && event.data.page == 'q0.html') bw_shown_ready = true; });
function bw_export_drive() {
  if (!bw_shown_ready) { setTimeout(bw_export_drive, 200); return; }
  var answers = [[1], [1], [2], [2], ['Pari'], ['3'], [0]];
  for (var n = 0; n < answers.length; n++) g_screen_user_answers[n] = answers[n];
  bw_confirm = function () { return true; };
  bw_finish();
  bw_export_seen();
}
// The attempt ends once the screen has sent all it had; then the bar's
// page is seen as a reader meets it.
function bw_export_seen() {
  if (!bw_results_html) { setTimeout(bw_export_seen, 200); return; }
  var shown = function (node) { return node && getComputedStyle(node).visibility == 'visible' ? node.tagName : 'no ' + node; };
  parent.postMessage({seen: bw_results_html + ' BAR ' + shown(document.querySelector('main')) + ' '
    + shown(document.querySelector('h1')) + ' ' + document.querySelector('h1').textContent + ' finish '
    + getComputedStyle(document.getElementById('bw_finish')).visibility + ' status ' + document.getElementById('bw_status').textContent}, '*');
}
setTimeout(bw_export_drive, 200);
</script>)";

const char *const export_listener = R"(<script>
window.addEventListener('message', function (event) {
  if (!event.data || event.data.seen === undefined) return;
  var seen = document.createElement('pre');
  seen.id = 'bw_seen';
  seen.textContent = event.data.seen;
  document.body.appendChild(seen);
});
</script>)";

// A plain server of fixed pages on 127.0.0.1, with no word on framing: the
// other origin of the tests, and the exam served as a careless server would.
class page_server : public QObject
{
public:
    QHash<QString, QByteArray> pages;
    QStringList asked;  // the path of every request, in the order they came
    explicit page_server(const QHash<QString, QByteArray> &served) : pages(served)
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->peek(8192);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    QString path = QString::fromUtf8(head.split(' ').value(1)).section(QLatin1Char('?'), 0, 0);
                    asked << path;
                    if (path == QLatin1String("/"))
                        path = QStringLiteral("/index.html");
                    const bool found = pages.contains(path.mid(1));
                    const QByteArray body = pages.value(path.mid(1));
                    const QByteArray type = path.endsWith(QLatin1String(".html")) ? "text/html; charset=utf-8"
                                            : path.endsWith(QLatin1String(".css")) ? "text/css"
                                                                                    : "application/octet-stream";
                    socket->write((found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n") + QByteArray("Content-Type: ")
                                  + type + "\r\nContent-Length: " + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }

private:
    QTcpServer server;
};

// A page of another origin inside the exam's own first page: it posts the
// screen and control frames what their scripts act on.
const char *const spy_page = R"(<!DOCTYPE html><html><body><script>
function spy_report(text) { top.postMessage({seen: text}, '*'); }
setTimeout(function () {
  var screen = parent.frames['screen'], control = parent.frames['control'];
  screen.postMessage({page: '<p id="bw_owned">page</p>'}, '*');
  screen.postMessage({ops: [['screen', 'innerHTML', '<p id="bw_owned">ops</p>']]}, '*');
  screen.postMessage({go: 'javascript:void(top.postMessage({seen: "go ran"}, "*"))'}, '*');
  control.postMessage({event: 'value', id: '__element__', value: 'toggle'}, '*');
  spy_report('spy posted');
}, 2500);
</script></body></html>)";

// A page of another origin standing in for the exam's first page: the exam's
// control page beside a screen frame of its own, which announces itself and
// counts what the control page sends it.
const char *const posing_page = R"(<!DOCTYPE html><html><body>
<iframe name="screen" src="catch.html"></iframe><iframe name="control" src="__exam__control.html"></iframe>
<script>
var log = [];
window.addEventListener('message', function (event) { if (event.data && event.data.seen) log.push(event.data.seen); });
setTimeout(function () {
  var seen = document.createElement('pre');
  seen.id = 'bw_seen';
  seen.textContent = log.join(';');
  document.body.appendChild(seen);
}, 6000);
</script></body></html>)";

const char *const catch_page = R"(<!DOCTYPE html><html><body><script>
var caught = 0, text = '';
window.addEventListener('message', function (event) { caught++; text += JSON.stringify(event.data).substring(0, 80); });
setTimeout(function () { parent.frames['control'].postMessage({event: 'ready', page: 'q0.html'}, '*'); }, 1500);
setTimeout(function () { top.postMessage({seen: 'caught ' + caught + ' ' + text}, '*'); }, 3000);
</script></body></html>)";

// The exam's first page with the spy inside and a driver that works on as a
// candidate would once the spy is busy, then writes what it saw.
const char *const spied_driver = R"(<script>
var bw_log = [];
window.addEventListener('message', function (event) {
  if (!event.data || !event.data.seen) return;
  bw_log.push(event.data.seen);
  if (event.data.seen == 'spy posted') setTimeout(bw_look, 1000);
});
function bw_answer_now() {
  var control = window.frames['control'];
  for (var n = 0; n < control.g_screen_elements_list.length; n++) {
    var i = control.g_screen_elements_list[n].indexOf('__element__');
    if (i >= 0) return String(control.g_screen_user_answers[n][i]);
  }
  return 'missing';
}
function bw_owned() {
  var doc = document.getElementById('screen').contentDocument;
  return doc && doc.getElementById('bw_owned') ? 'yes' : 'no';
}
// Then the exam's own control frame asks what its script never asks: it is refused too.
function bw_look() {
  bw_log.push('owned ' + bw_owned());
  bw_log.push('answer ' + bw_answer_now());
  var control = window.frames['control'];
  control.bw_to_screen({ops: [['screen', 'outerHTML', '<p id="bw_owned">outer</p>'], ['screen', 'onclick', 'x']]});
  control.bw_to_screen({go: 'javascript:void(top.postMessage({seen: "go ran"}, "*"))'});
  control.bw_to_screen({go: location.href.replace('127.0.0.1', 'localhost')});
  setTimeout(function () {
    var shown = document.getElementById('screen').contentWindow.location.href;
    bw_log.push('again ' + bw_owned() + ' ' + (/^http:[/][/]127[.]0[.]0[.]1:[0-9]+[/][0-9a-f]{64}[/]q[0-9]+[.]html$/.test(shown) ? 'own page' : shown));
  }, 1500);
}
setTimeout(function () {
  var seen = document.createElement('pre');
  seen.id = 'bw_seen';
  seen.textContent = bw_log.join(';');
  document.body.appendChild(seen);
}, 8000);
</script>)";

// A page of another origin that frames the exam and counts its frames.
const char *const framing_page = R"(<!DOCTYPE html><html><body>
<iframe id="exam" src="__exam__" style="width:800px;height:600px;"></iframe>
<script>
setTimeout(function () {
  var seen = document.createElement('pre');
  seen.id = 'bw_seen';
  seen.textContent = 'frames ' + window.frames[0].length;
  document.body.appendChild(seen);
}, 5000);
</script></body></html>)";

QString seen_text(const QString &dom)
{
    const QRegularExpressionMatch seen = QRegularExpression(QStringLiteral("<pre id=\"bw_seen\">([^<]*)</pre>")).match(dom);
    return seen.hasMatch() ? seen.captured(1) : QStringLiteral("(nothing seen)");
}

// Script helpers of the candidate tests, run in the exam's top page.
const char *const candidate_helpers = R"(
var control = frames['control'];
var shown_page = function () { return document.getElementById('screen').contentWindow.location.pathname.split('/').pop(); };
var loaded = function (page) {
  try {
    var doc = document.getElementById('screen').contentWindow.document;
    return control.document.readyState == 'complete' && typeof control.g_screen_user_answers != 'undefined'
      && doc.readyState == 'complete' && doc.getElementById('screen') != null && shown_page() == page;
  } catch (e) { return false; }
};
var rect = function (frame, node) {
  var f = document.getElementById(frame);
  var r = f.getBoundingClientRect();
  var s = r.width / f.offsetWidth;
  var q = node.getBoundingClientRect();
  return {x: r.left + q.left * s, y: r.top + q.top * s, w: q.width * s, h: q.height * s};
};
var answer = function (n) { return control.g_screen_elements_list[n][0]; };
var last_answer = function (n) { var list = control.g_screen_elements_list[n]; return list[list.length - 1]; };
var screen_doc = function () { return document.getElementById('screen').contentWindow.document; };
var inside = function (r) {
  return r.w > 0 && r.h > 0 && r.x >= -0.5 && r.y >= -0.5 && r.x + r.w <= innerWidth + 0.5 && r.y + r.h <= innerHeight + 0.5;
};
// Before screen n is answered: what a candidate would find wrong with it.
var faults = function (n) {
  var out = '', seen = {};
  [control.document, screen_doc()].forEach(function (doc) {
    doc.querySelectorAll('img').forEach(function (image) {
      if (!image.complete || image.naturalWidth == 0) out += 'broken:' + image.getAttribute('src') + ';';
    });
  });
  screen_doc().querySelectorAll('[id]').forEach(function (node) {
    if (seen[node.id]) out += 'twice:' + node.id + ';';
    seen[node.id] = true;
    if (/_bar$/.test(node.id) && node.offsetWidth != 0) out += 'full:' + node.id + ';';
  });
  control.g_screen_elements_list[n].forEach(function (id) {
    var r = rect('screen', screen_doc().getElementById(id));
    if (!inside(r)) out += 'outside:' + id + JSON.stringify(r) + ';';
  });
  return out;
};
// Each text of the screen a candidate can see: its id, its words as shown, and
// where it lies when that is outside the window.
var shown_texts = function () {
  var doc = screen_doc(), out = [];
  doc.querySelectorAll('.bw_text').forEach(function (text) {
    var style = doc.defaultView.getComputedStyle(text);
    if (style.visibility == 'hidden' || style.display == 'none') return;
    var r = rect('screen', text);
    out.push(text.id + '=' + text.innerText.trim() + (inside(r) ? '' : ' outside ' + JSON.stringify(r)));
  });
  return out.join(';');
};
// The target of the drag of screen n, in the window, and a point inside it.
var target_rect = function (n) {
  var list = control.g_screen_elements_list[n];
  var t = control.g_screen_marks_list[n][list.length - 1][3];
  var f = document.getElementById('screen'), r = f.getBoundingClientRect(), s = r.width / f.offsetWidth;
  return {x: r.left + t[1] * s, y: r.top + t[2] * s, w: t[3] * s, h: t[4] * s};
};
var target_point = function (n) { var t = target_rect(n); return {x: t.x + 20, y: t.y + 20}; };
var answer_rect = function (n, suffix) {
  return rect('screen', document.getElementById('screen').contentWindow.document.getElementById(answer(n) + (suffix || '')));
};
// Every message a frame sent before the probe has been handled: each frame
// takes its messages in the order they were sent.
var bw_probe_send = function () {
  var screen = document.getElementById('screen').contentWindow;
  var n = (window.bw_probe_sent || 0) + 1;
  window.bw_probe_sent = n;
  [control, screen].forEach(function (w) {
    if (!w.bw_probe_on) {
      w.bw_probe_on = true;
      w.addEventListener('message', function (e) { if (e.data && e.data.bw_probe) w.bw_probe_seen = e.data.bw_probe; });
    }
    w.postMessage({bw_probe: n}, '*');
  });
  return n;
};
var bw_probe_seen = function (n) {
  return control.bw_probe_seen >= n && document.getElementById('screen').contentWindow.bw_probe_seen >= n;
};
// A busy machine: what the screen sends the control frame waits, unread,
// until it is let go, after whatever the candidate did meanwhile.
var hold = function () {
  if (!control.bw_holding) {
    control.bw_held = [];
    control.bw_holding = function (e) { control.bw_held.push({data: e.data, source: e.source, origin: e.origin}); };
    control.removeEventListener('message', control.bw_screen_message);
    control.addEventListener('message', control.bw_holding);
  }
  return true;
};
var release = function () {
  control.removeEventListener('message', control.bw_holding);
  control.bw_holding = null;
  control.addEventListener('message', control.bw_screen_message);
  var held = control.bw_held || [];
  control.bw_held = [];
  held.forEach(function (e) { control.bw_screen_message(e); });
  return held.length;
};
var held = function (kind) { return (control.bw_held || []).some(function (e) { return e.data && e.data.event == kind; }); };
// Whether the screen has answered the control frame's call for what it had sent.
var held_settled = function () { return held('settled'); };
// And the other way: what the control frame sends the screen waits, unread,
// until let go, the first count of them (all, and no more held, without one).
var hold_drawings = function () {
  var w = document.getElementById('screen').contentWindow;
  if (!w.bw_drawings_holding) {
    w.bw_drawings_held = [];
    w.bw_drawings_holding = function (e) { if (!(e.data && e.data.bw_probe)) w.bw_drawings_held.push(e); };
    w.removeEventListener('message', w.bw_listen);
    w.addEventListener('message', w.bw_drawings_holding);
  }
  return true;
};
var let_drawings_go = function (count) {
  var w = document.getElementById('screen').contentWindow;
  var due = w.bw_drawings_held.splice(0, count === undefined ? w.bw_drawings_held.length : count);
  if (count === undefined) {
    w.removeEventListener('message', w.bw_drawings_holding);
    w.bw_drawings_holding = null;
    w.addEventListener('message', w.bw_listen);
  }
  due.forEach(function (e) { w.bw_listen(e); });
  return due.length;
};
var focused = function () {
  var d = document, e = d.activeElement, path = '';
  while (e && e.tagName == 'IFRAME') { path += e.id + '/'; d = e.contentDocument; e = d.activeElement; }
  if (!e || e == d.body) return path;
  return path + (e.id || e.tagName) + '|' + (e.getAttribute('aria-label') || e.getAttribute('alt') || '');
};
)";

// What an accessibility checker finds in one document: no title or
// language, a control without a name or whose name lacks the words it shows,
// a control the keyboard cannot reach, an image without alt, text below 4.5:1
// (3:1 when large) against what lies under it; and in the page's structure,
// not exactly one main landmark, no level-one heading, a heading without
// words, a heading more than one level below the one before it, content
// outside every landmark, an element shown as mere presentation (an image
// with empty alt) that is yet a control or named, and a box whose text
// scrolls where no key reaches it.
const char *const accessibility_checker = R"(
var a11y = function (doc) {
  var win = doc.defaultView, out = [];
  var seen = function (e) {
    for (var n = e; n && n.nodeType == 1; n = n.parentElement) {
      var s = win.getComputedStyle(n);
      if (s.display == 'none' || n.hidden) return false;
    }
    var r = e.getBoundingClientRect();
    return win.getComputedStyle(e).visibility == 'visible' && r.width > 0 && r.height > 0;
  };
  var words = function (t) { return String(t || '').replace(/\s+/g, ' ').trim().toLowerCase(); };
  var name = function (e) {
    var by = e.getAttribute('aria-labelledby');
    if (by) return by.split(/\s+/).map(function (id) { var l = doc.getElementById(id); return l ? l.textContent : ''; }).join(' ');
    if (e.getAttribute('aria-label')) return e.getAttribute('aria-label');
    if (e.tagName == 'IMG') return e.getAttribute('alt') || e.getAttribute('title') || '';
    if (e.tagName == 'SELECT' || e.tagName == 'INPUT') {
      var label = e.id ? doc.querySelector('label[for="' + e.id + '"]') : null;
      return label ? label.textContent : e.getAttribute('title') || '';
    }
    return e.textContent || e.getAttribute('title') || '';
  };
  if (!words(doc.title)) out.push('no title');
  if (!doc.documentElement.getAttribute('lang')) out.push('no language');
  var mains = doc.querySelectorAll('main, [role=main]').length;
  if (mains != 1) out.push(mains + ' main landmarks');
  if (!doc.querySelector('h1, [role=heading][aria-level="1"]')) out.push('no level-one heading');
  var level_before = 0;
  doc.querySelectorAll('h1, h2, h3, h4, h5, h6, [role=heading]').forEach(function (e) {
    var read = !e.closest('[hidden], [aria-hidden=true]') && win.getComputedStyle(e).display != 'none';
    // An empty heading takes no room, yet a screen reader still meets it.
    if (read && !words(e.textContent) && !e.getAttribute('aria-label'))
      out.push('empty heading ' + e.tagName);
    var level = Number(e.getAttribute('aria-level') || e.tagName.substring(1)) || 2;
    if (read && level > level_before + 1) out.push('heading order: h' + level + ' after h' + level_before);
    if (read) level_before = level;
  });
  var landmarks = 'main, nav, header, footer, aside, form[aria-label], section[aria-label], [role=main], [role=navigation],'
    + ' [role=banner], [role=contentinfo], [role=complementary], [role=search], [role=region][aria-label]';
  doc.querySelectorAll('body *').forEach(function (e) {
    if (e.closest(landmarks) || e.closest('[aria-hidden=true], script, style, noscript')) return;
    var own = Array.prototype.some.call(e.childNodes, function (n) { return n.nodeType == 3 && n.textContent.trim(); });
    if ((own || e.matches('img, button, select, input, textarea, [role], [tabindex]')) && seen(e))
      out.push('outside a landmark ' + (e.id || e.tagName));
  });
  doc.querySelectorAll('img[alt=""], [role=none], [role=presentation]').forEach(function (e) {
    if (e.closest('[aria-hidden=true]')) return;
    var role = e.getAttribute('role');
    var named = ['aria-label', 'aria-labelledby', 'aria-describedby', 'aria-pressed', 'aria-live'].some(function (a) { return e.hasAttribute(a); });
    if ((role && role != 'none' && role != 'presentation') || e.hasAttribute('tabindex') || named)
      out.push('presentation that is more ' + (e.id || e.tagName));
  });
  doc.querySelectorAll('[role=dialog], [role=alertdialog]').forEach(function (e) {
    if (seen(e) && !words(name(e))) out.push('dialog without a name');
  });
  doc.querySelectorAll('img').forEach(function (e) {
    if (!e.hasAttribute('alt') && e.getAttribute('aria-hidden') != 'true') out.push('no alt ' + e.id);
  });
  // A box whose text scrolls is reached by the keys: itself, or a control in it.
  doc.querySelectorAll('body *').forEach(function (e) {
    var s = win.getComputedStyle(e);
    var scrolls = (/auto|scroll/.test(s.overflowY) && e.scrollHeight > e.clientHeight + 1)
      || (/auto|scroll/.test(s.overflowX) && e.scrollWidth > e.clientWidth + 1);
    if (!scrolls || !seen(e) || e.tabIndex >= 0) return;
    if (e.querySelector('a[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"])')) return;
    out.push('scrolls beyond the keys ' + (e.id || e.tagName));
  });
  doc.querySelectorAll('button, select, input, a[href], [role=button], [tabindex]').forEach(function (e) {
    if (!seen(e) || e.closest('[aria-hidden=true]')) return;
    var n = words(name(e));
    if (!n) out.push('no name ' + (e.id || e.tagName));
    var shown = e.tagName == 'SELECT' || e.tagName == 'INPUT' ? '' : words(e.innerText);
    if (shown && n.indexOf(shown) < 0) out.push('name "' + n + '" lacks "' + shown + '"');
    if (e.tabIndex < 0 && !e.disabled) out.push('unreachable ' + (e.id || e.tagName));
  });
  var rgba = function (c) {
    var m = String(c).match(/rgba?\(([^)]*)\)/);
    if (!m) return [0, 0, 0, 0];
    var p = m[1].split(',').map(Number);
    return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
  };
  var over = function (top, under) {
    var a = top[3];
    return [top[0] * a + under[0] * (1 - a), top[1] * a + under[1] * (1 - a), top[2] * a + under[2] * (1 - a), 1];
  };
  var luminance = function (c) {
    var l = c.slice(0, 3).map(function (v) { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  };
  doc.querySelectorAll('body *').forEach(function (e) {
    var own = Array.prototype.some.call(e.childNodes, function (n) { return n.nodeType == 3 && n.textContent.trim(); });
    if (!own || !seen(e) || e.closest('.bw_unseen, [hidden], select')) return;
    var r = e.getBoundingClientRect();
    var stack = doc.elementsFromPoint(Math.min(r.left + r.width / 2, win.innerWidth - 1), Math.min(r.top + r.height / 2, win.innerHeight - 1));
    // What lies under the text; a text that takes no pointer is not in the stack: then its own boxes.
    var at = stack.findIndex(function (n) { return n == e || e.contains(n); });
    if (at < 0) { stack = []; for (var n = e; n; n = n.parentElement) stack.push(n); at = 0; }
    var layers = [];
    for (var k = at; k < stack.length; k++) {
      var b = rgba(win.getComputedStyle(stack[k]).backgroundColor);
      if (b[3] > 0) layers.push(b);
      if (b[3] >= 1) break;
    }
    var back = [255, 255, 255, 1];
    for (var k = layers.length - 1; k >= 0; k--) back = over(layers[k], back);
    var s = win.getComputedStyle(e);
    var fore = over(rgba(s.color), back);
    var a = luminance(fore), b = luminance(back);
    var ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    var size = parseFloat(s.fontSize), large = size >= 24 || (size >= 18.66 && Number(s.fontWeight) >= 700);
    if (ratio < (large ? 3 : 4.5) - 0.005)
      out.push('contrast ' + ratio.toFixed(2) + ' ' + (e.id || e.className || e.tagName) + ' "' + e.textContent.trim().slice(0, 20) + '" ' + s.color + ' on ' + JSON.stringify(back));
  });
  return out;
};
var a11y_exam = function () {
  var out = [];
  a11y(document).forEach(function (f) { out.push('frame page: ' + f); });
  a11y(control.document).forEach(function (f) { out.push('control: ' + f); });
  a11y(screen_doc()).forEach(function (f) { out.push(shown_page() + ': ' + f); });
  return out.join('; ');
};
)";

// The value of an expression with the helpers at hand.
QJsonValue js(bw_test_browser::driven_browser &browser, const QString &expression)
{
    return browser.eval(QStringLiteral("(function () {") + QLatin1String(candidate_helpers)
                        + QLatin1String(accessibility_checker) + QStringLiteral("return (") + expression
                        + QStringLiteral("); })()"));
}

// Waits for the expression, the helpers at hand; when it never holds, says
// where the page stands.
QByteArray where(bw_test_browser::driven_browser &browser);
bool wait_js(bw_test_browser::driven_browser &browser, const QString &expression,
             int limit_ms = bw_test_browser::run_limit_ms)
{
    if (browser.wait_for(QStringLiteral("(function () {") + QLatin1String(candidate_helpers) + QStringLiteral("return (")
                             + expression + QStringLiteral("); })()"),
                         limit_ms, expression))
        return true;
    qWarning("The page stands at %s", where(browser).constData());
    return false;
}

// Where the page stands, for a failure's message.
QByteArray where(bw_test_browser::driven_browser &browser)
{
    return js(browser, QStringLiteral("(function () { try { return location.href + ' ' + document.documentElement.outerHTML.slice(0, 1500) + frames.length + ' ' + shown_page() + ' '"
                                      " + control.document.readyState + ' ' + typeof control.g_screen_user_answers; }"
                                      " catch (e) { return location.href + ' ' + e + document.documentElement.outerHTML.slice(0, 1500); } })()"))
        .toString().toUtf8();
}

// Clicks the middle of the rectangle the expression gives.
void click(bw_test_browser::driven_browser &browser, const QString &rectangle)
{
    const QJsonObject r = js(browser, rectangle).toObject();
    browser.click(r.value("x").toDouble() + r.value("w").toDouble() / 2, r.value("y").toDouble() + r.value("h").toDouble() / 2);
}

// Presses Tab until the focus is on the element whose path starts so; the
// paths passed on the way are added to the list.
bool tab_to(bw_test_browser::driven_browser &browser, const QString &start, QStringList *passed = nullptr)
{
    for (int i = 0; i < 30; ++i) {
        browser.key(QStringLiteral("Tab"));
        const QString now = js(browser, QStringLiteral("focused()")).toString();
        if (passed)
            *passed << now;
        if (now.startsWith(start))
            return true;
    }
    return false;
}

// Both frames have handled what was sent them before, and what that made
// them send each other: a drawing or an answer that follows a click or a key
// has come, and one that does not come never will.
bool frames_settled(bw_test_browser::driven_browser &browser)
{
    for (int round = 0; round < 3; ++round) {
        const int probe = js(browser, QStringLiteral("bw_probe_send()")).toInt();
        if (probe <= 0 || !wait_js(browser, QStringLiteral("bw_probe_seen(%1)").arg(probe)))
            return false;
    }
    return true;
}

// Waits until the expression is true in the frame of that name; whether it came to be.
bool wait_in_frame(bw_test_browser::driven_browser &browser, const char *frame, const QString &expression)
{
    const QDeadlineTimer limit(bw_test_browser::run_limit_ms);
    while (!limit.hasExpired()) {
        if (browser.eval_in_frame(QLatin1String(frame), expression).toBool())
            return true;
        browser.pause(100);
    }
    qWarning("Waited %d s in the %s frame for %s", bw_test_browser::run_limit_ms / 1000, frame, qPrintable(expression));
    return false;
}

// The text as a script's string.
QString script_text(const QString &text);

// Answers yes to each question the page asks, each once, by a click on its
// OK or by Enter, until done() holds; whether it came to hold.
bool answer_questions(bw_test_browser::driven_browser &browser, const std::function<bool()> &done, bool by_keys = false)
{
    return bw_test_browser::answer_questions(
        browser,
        [&](const QString &expression) { return js(browser, QStringLiteral("control.eval(%1)").arg(script_text(expression))); },
        [&] {
            if (by_keys && js(browser, QStringLiteral("focused().indexOf('control/bw_dialog_ok') == 0")).toBool())
                browser.key(QStringLiteral("Enter"));
            else
                click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_dialog_ok'))"));
        },
        done);
}

// Finishes the attempt: Finish is clicked and each question the page then
// asks is answered yes by a click, until the editor has the attempt in that
// state (3 finished, 2 ended with a second try offered).
void finish_by_clicks(bw_test_browser::driven_browser &browser, exam_preview &preview, int status = 3)
{
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
    answer_questions(browser, [&preview, status] { return preview.exam_status() == status; });
}

// The pages written into the folder, as an export leaves them.
bool write_pages(const QHash<QString, QByteArray> &files, const QTemporaryDir &folder)
{
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        if (!QDir(folder.path()).mkpath(QFileInfo(file.key()).path())
            || !bw_test::write_file(folder.filePath(file.key()), file.value()))
            return false;
    return true;
}

// What an author may type into any field, markup and script elsewhere; the
// field's name tells which one came out as markup.
QString hostile(const char *field)
{
    return QStringLiteral("<img src=x onerror=alert('%1')> \"q\" 's' </script><b>&amp; %1").arg(QLatin1String(field));
}

// The text as a script's string.
QString script_text(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Every text field of an exam holds hostile text: the exam's name, a screen's
// text linked to a menu and a field, their options and answers, a drag's
// label and its box's name, a category, a pass level and a rule's note. A
// text's words are stored as the editor stores what was typed.
QStringList hostile_screens()
{
    const QString linked = QStringLiteral("<text_link>%1</text_link>").arg(object_id(1));
    return {bw_test_objects::screen(QStringLiteral("h0"), 0,
                                    object(1, 1, box(40, 10, 300, 20) + QStringLiteral("<bwml>0<bws>0<bws>") + bw_bwml::stored_run(hostile("screen")) + QStringLiteral("</bwml>"))
                                        + object(2, 7, box(40, 60, 300, 24) + linked + answers({hostile("option"), "100", "b", "0"}))
                                        + object(3, 8, box(40, 120, 300, 24) + linked + "<field_type>0</field_type>" + answers({hostile("answer"), "100"})),
                                    QStringLiteral("<maximum_score>200</maximum_score>")),
            bw_test_objects::screen(QStringLiteral("h1"), 0,
                                    object(4, 2, box(300, 40, 120, 120) + QStringLiteral("<name>") + hostile("box") + QStringLiteral("</name>"))
                                        + object(5, 9, box(40, 60, 200, 40) + QStringLiteral("<bwml>0<bws>0<bws>") + bw_bwml::stored_run(hostile("label"))
                                                           + QStringLiteral("</bwml><marks_array><sid>") + object_id(4)
                                                           + QStringLiteral("</sid><mk>100</mk></marks_array>")),
                                    QStringLiteral("<maximum_score>100</maximum_score>"))};
}

QString hostile_content()
{
    return QStringLiteral("<name>") + hostile("name") + QStringLiteral("</name><bwid>K1</bwid><screen_list>h0,h1</screen_list>"
           "<bwcats><cat_list>c1</cat_list><c1><cat_name>") + hostile("category") + QStringLiteral("</cat_name><text>")
           + hostile("cattext") + QStringLiteral("</text><cat_type>0</cat_type><s_list>h0,h1</s_list></c1></bwcats>"
           "<pass_rules><rule_list>r1</rule_list><r1><cat>0</cat><rule_type>0</rule_type><comp>3</comp><num>0</num>"
           "<level>1</level><text>") + hostile("note") + QStringLiteral("</text></r1></pass_rules>"
           "<pass_category><level_1><result_description>") + hostile("level") + QStringLiteral("</result_description></level_1></pass_category>"
           "<options_and_buttons><finish_button>1</finish_button><show_overall_score>0</show_overall_score><custom_results_template>"
           "<bw_main_page><html><head><title>__title__</title></head><body><p id=\"bw_level\">__result_description__</p>"
           "<p>__custom_result_note__</p><div>__category_scores__</div><div>__results_text__</div></body></html></bw_main_page>"
           "<bw_category_template><p>__cat_name__ / __cat_text__</p></bw_category_template>"
           "<menu><p>__text__: <bwmu7ops__num__>__options__</bwmu7ops__num__></p></menu>"
           "<field><p>__text__: <bwmu7ops__num__>__options__</bwmu7ops__num__> __score___num____</p></field>"
           "<drag><p>__text__: <bwmu7ops__num__>__options__</bwmu7ops__num__></p></drag>"
           "</custom_results_template></options_and_buttons>");
}

// The folder that BW_KEEP_PICTURES names, where pictures and exports are
// kept for a look; empty when none is named.
QString kept_folder()
{
    return qEnvironmentVariable("BW_KEEP_PICTURES");
}

// The tab holds at the address what another tab kept there, as a tab
// duplicated from it does, or the same tab after its exam was built again.
bool holds_kept(bw_test_browser::driven_browser &tab, const QString &address, const QString &kept)
{
    tab.go(address + QStringLiteral("blank.html"));
    return tab.wait_for(QStringLiteral("document.readyState == 'complete'"))
           && tab.eval(QStringLiteral("(function (kept) { for (var key in kept) sessionStorage.setItem(key, kept[key]); return true; })(%1)")
                           .arg(kept)).toBool();
}

// The exam served and opened in a laptop's window, its first screen drawn.
bool first_screen_drawn(const exam_preview &preview, bw_test_browser::driven_browser &browser)
{
    if (!preview.listening() || !browser.open(820, 700))
        return false;
    browser.go(preview.address());
    return wait_js(browser, QStringLiteral("loaded('q0.html') && screen_doc().getElementById(answer(0)).getAttribute('aria-label') != null"));
}

const char *const timed_options = "<time_limit>1</time_limit><time_limit_number>5</time_limit_number>"
                                  "<time_limit_show_countdown>1</time_limit_show_countdown><time_limit_warning>1</time_limit_warning>";

// Four screens of one typed answer each, "Paris" for full marks.
const int field_screen_count = 4;
QStringList field_screens()
{
    QStringList screens;
    for (int k = 0; k < field_screen_count; ++k)
        screens << bw_test_objects::screen(QStringLiteral("f%1").arg(k), 0,
                                           object(k + 1, 8, box(40, 40, 200, 24) + "<field_type>0</field_type>" + answers({"Paris", "100"})),
                                           QStringLiteral("<maximum_score>100</maximum_score>"));
    return screens;
}

QString field_content(const QString &options)
{
    return QStringLiteral("<name>Fields</name><bwid>K1</bwid><screen_list>f0,f1,f2,f3</screen_list><options_and_buttons>") + options
           + QStringLiteral("<finish_button>1</finish_button><show_overall_score>0</show_overall_score>"
                            "<results_template>1</results_template></options_and_buttons>");
}

// The personal database a new installation starts with: its results template.
QString shipped_database()
{
    QFile shipped(bw_test::built_program_folder() + QStringLiteral("/resources/pdb/db.bweset"));
    return shipped.open(QIODevice::ReadOnly) ? bw_test::decipher(shipped.readAll()) : QString();
}

// The name the browser itself gives the element the expression finds in
// the exam's top page: what a screen reader says of it.
QString accessible_name(bw_test_browser::driven_browser &browser, const QString &expression)
{
    const QJsonObject found = browser.call(QStringLiteral("Runtime.evaluate"),
                                           {{"expression", QStringLiteral("(function () {") + QLatin1String(candidate_helpers)
                                                               + QStringLiteral("return (") + expression + QStringLiteral("); })()")}})
                                  .value(QStringLiteral("result")).toObject();
    const QString object = found.value(QStringLiteral("objectId")).toString();
    if (object.isEmpty())
        return QStringLiteral("(no element)");
    browser.call(QStringLiteral("Accessibility.enable"));
    const QJsonArray nodes = browser.call(QStringLiteral("Accessibility.getPartialAXTree"), {{"objectId", object}, {"fetchRelatives", false}})
                                 .value(QStringLiteral("nodes")).toArray();
    return nodes.isEmpty() ? QStringLiteral("(no node)")
                           : nodes.first().toObject().value(QStringLiteral("name")).toObject().value(QStringLiteral("value")).toString();
}

// What every interface text ends with in the hostile-texts test: markup, a
// script of its own, both kinds of quote.
const char *const hostile_ending = "'\"</script><img src=x onerror=top.bw_ran=1><b class=bw_hostile>&amp;</b>";

// The interface texts with every text of the published pages' groups ending so.
QString with_hostile_endings(const QString &specification)
{
    bw_string texts(specification);
    static const QRegularExpression leaf(QStringLiteral("<([a-z0-9_]+)>([^<]*)</\\1>"));
    for (const char *group : {"publish", "ob_results_text"}) {
        QString words = texts.get_string(QLatin1String(group));
        words.replace(leaf, QStringLiteral("<\\1>\\2") + QLatin1String(hostile_ending) + QStringLiteral("</\\1>"));
        texts.set(QLatin1String(group), words);
    }
    return texts.text;
}

// What the hostile endings made of a document: the elements they would
// make, and whether their script ran; "" when nothing.
const char *const hostile_made = "(function (docs) { var out = ''; docs.forEach(function (d) { if (!d) return;"
                                 " out += d.querySelectorAll('.bw_hostile, img[src=\"x\"]').length ? d.location.pathname + ' ' : ''; });"
                                 " try { if (top.bw_ran) out += 'ran'; } catch (e) {} return out; })";

const char *const forward_button = "rect('control', control.document.getElementById('bw_forward'))";
const char *const all_answers = "JSON.stringify(control.g_screen_user_answers)";
}

class test_exam_in_browser : public QObject
{
    Q_OBJECT

private:
    bw_test::fresh_home home;
    QString specification;
    QString personal_database;
    QHash<QString, QByteArray> build(const QString &publish_type, const QString &style, const QString &options = {},
                                     const QString &screen_size = {}, const QString &database = {},
                                     bool drag_picture = true, const QString &preparation_objects = {},
                                     const QString &more_content = {});
    QHash<QString, QByteArray> build_content(const QString &publish_type, const QString &style_folder,
                                             const QStringList &screens, const QString &content,
                                             const QString &database = {});
    QString browse(const QString &url, const QStringList &more);
    std::unique_ptr<exam_preview> serve(const QStringList &screens, const QString &options, const QString &style = {},
                                        const QString &database = {});
    std::unique_ptr<exam_preview> open_fields(bw_test_browser::driven_browser &browser, const QString &options,
                                              const QString &style = {}, const QString &database = {});
    void styles_table();
    // Each shipped style twice, a bool column named so false then true.
    void styles_table(const char *column, const char *when_false, const char *when_true);
    QString first_style() const;
    std::unique_ptr<QTemporaryDir> style_without_images() const;
    void check_built_without_images(const QHash<QString, QByteArray> &files);
    void picture(bw_test_browser::driven_browser &browser, const QString &name);
    std::unique_ptr<exam_preview> asked_to_finish(bw_test_browser::driven_browser &browser, const QString &question);
    bool finished_to_results(bw_test_browser::driven_browser &browser, bool exported, const QHash<QString, QByteArray> &files,
                             const QString &name, std::unique_ptr<exam_preview> &preview, const QTemporaryDir &folder);

private slots:
    void initTestCase();
    void every_kind_answered_and_scored_data();
    void every_kind_answered_and_scored();
    void export_runs_from_disk_data();
    void export_runs_from_disk();
    void answers_kept_over_reload();
    void every_control_by_keyboard();
    void drag_by_keyboard();
    void controls_inside_a_narrow_window();
    void a_hidden_control_takes_no_room();
    void time_warning_in_the_page();
    void foreign_pages_take_nothing();
    void results_page_shows_names_as_text();
    void results_page_keeps_each_text_apart();
    void a_heading_stands_only_over_its_screens_data();
    void a_heading_stands_only_over_its_screens();
    void a_second_tab_is_told_data();
    void a_second_tab_is_told();
    void a_finished_attempt_outlives_other_windows();
    void a_selection_past_the_limit_says_so();
    void drags_past_the_limit_score_no_more();
    void answers_are_named_by_their_words();
    void interface_texts_make_no_markup_data();
    void interface_texts_make_no_markup();
    void interface_texts_stay_text_data();
    void interface_texts_stay_text();
    void try_again_gives_a_second_try_data();
    void try_again_gives_a_second_try();
    void author_words_are_never_filled_in();
    void author_text_stays_text_data();
    void author_text_stays_text();
    void sent_values_stay_text();
    void fast_typing_keeps_every_character();
    void an_answer_in_flight_reaches_its_screen_data();
    void an_answer_in_flight_reaches_its_screen();
    void an_answer_in_flight_ends_with_the_attempt_data();
    void an_answer_in_flight_ends_with_the_attempt();
    void a_kept_attempt_of_another_build_is_left();
    void history_brings_back_no_answer();
    void a_second_call_to_the_screen_shown_keeps_the_field();
    void an_older_drawing_undoes_no_input_data();
    void an_older_drawing_undoes_no_input();
    void export_results_stay_over_a_late_screen();
    void screens_menu_names_the_screen_shown();
    void long_answer_keeps_the_attempt();
    void accessible_in_every_style_data();
    void accessible_in_every_style();
    void a_long_question_is_read_by_the_keys();
    void a_question_that_comes_to_scroll_is_read_by_the_keys();
    void hostile_texts_in_a_template_s_places_run_nothing_data();
    void hostile_texts_in_a_template_s_places_run_nothing();
    void every_place_of_a_template_runs_and_fetches_nothing_data();
    void every_place_of_a_template_runs_and_fetches_nothing();
    void a_field_scores_whatever_its_line_shows_data();
    void a_field_scores_whatever_its_line_shows();
    void the_preview_and_the_export_show_the_same_results();
    void style_without_images_shows_words();
    void answers_in_words_without_images();
    void a_state_without_its_image_shows_the_main_image();
    void score_panels_wait_for_the_mark();
};

// The shipped styles, as a new personal database gets them from the build.
void test_exam_in_browser::styles_table()
{
    QTest::addColumn<QString>("style");
    const QString folder = personal_database + QStringLiteral("styles/");
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << folder + name + QLatin1Char('/');
}

void test_exam_in_browser::styles_table(const char *column, const char *when_false, const char *when_true)
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>(column);
    const QString folder = personal_database + QStringLiteral("styles/");
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        QTest::addRow("%s, %s", qPrintable(name), when_false) << folder + name + QLatin1Char('/') << false;
        QTest::addRow("%s, %s", qPrintable(name), when_true) << folder + name + QLatin1Char('/') << true;
    }
}

void test_exam_in_browser::every_kind_answered_and_scored_data()
{
    styles_table();
}

void test_exam_in_browser::export_runs_from_disk_data()
{
    styles_table();
}

void test_exam_in_browser::initTestCase()
{
    home.create_editor_log();
    QVERIFY2(!bw_test_browser::program().isEmpty(), "setup.sh installs chromium-headless-shell");
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    specification = bw_test::decipher(file.readAll());
    const bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                                home.data_folder(), QString());
    personal_database = connection.database_cache.database_folder;
}

QHash<QString, QByteArray> test_exam_in_browser::build(const QString &publish_type, const QString &style_folder,
                                                       const QString &options, const QString &screen_size,
                                                       const QString &database, bool with_drag_picture,
                                                       const QString &preparation_objects, const QString &more_content)
{
    QStringList screens, ids;
    if (!preparation_objects.isEmpty()) {
        ids << QStringLiteral("p0");
        screens << bw_test_objects::screen(ids.first(), 1, preparation_objects);
    }
    int k = 0;
    for (const s_kind_screen &s : kind_screens()) {
        const QString id = QStringLiteral("s%1").arg(k++);
        ids << id;
        screens << bw_test_objects::screen(id, 0, s.objects,
                                           QStringLiteral("<maximum_score>%1</maximum_score>").arg(qMax(s.score, 0))
                                               + (with_drag_picture && QLatin1String(s.kind) == QLatin1String("drag")
                                                      ? drag_picture(bw_test_objects::published(8))
                                                      : QString()));
    }
    const QString content =
        QStringLiteral("<name>Every kind</name><bwid>K1</bwid><screen_size>") + screen_size
        + QStringLiteral("</screen_size><screen_list>") + ids.join(',')
        + QStringLiteral("</screen_list>") + more_content + QStringLiteral("<options_and_buttons>") + options
        + QStringLiteral("<finish_button>1</finish_button>"
                         "<show_overall_score>0</show_overall_score><forward_only>1</forward_only>"
                         "<show_confidence_menu>1</show_confidence_menu><custom_results_template>"
                         "<bw_main_page><html><body><p id=\"bw_level\">__result_description__</p><p id=\"bw_total\">__overall_score__ / __overall_max__ "
                         "__percent_str__</p>__warning__<div id=\"bw_lines\">__results_text__</div></body></html></bw_main_page>")
        + results_lines() + QStringLiteral("</custom_results_template></options_and_buttons>");
    return build_content(publish_type, style_folder, screens, content, database);
}

// The installed build program's pages of the content.
QHash<QString, QByteArray> test_exam_in_browser::build_content(const QString &publish_type, const QString &style_folder,
                                                               const QStringList &screens, const QString &content,
                                                               const QString &database)
{
    bw_test_editor editor;
    bw_string style_settings;
    style_settings.load_file(style_folder + QStringLiteral("style.txt"));
    if (style_settings.is_empty())
        return {};
    const qsizetype log_before = home.read_editor_log().size();
    QProcess program;
    editor.start_program(program, home.data_folder() + QStringLiteral("logs"));
    [&] { QTRY_COMPARE_WITH_TIMEOUT(editor.commands(), QStringList{QStringLiteral("build_ready")}, program_wait_ms); }();
    editor.send(bw_test_editor::start(screens, content, style_folder, style_settings.text,
                                      QStringLiteral("<date_format_long_no_day>yyyy-MM-dd</date_format_long_no_day>")
                                          + database,
                                      specification, publish_type));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!editor.first(QStringLiteral("build_finished")).isEmpty(), program_wait_ms); }();
    const QHash<QString, QByteArray> files = bw_test_editor::plain_files(editor.first(QStringLiteral("build_finished")));
    editor.send(QStringLiteral("<cmd>close_down</cmd>"));
    [&] { QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, program_wait_ms); }();
    // A style folder the build refused leaves a build without the style's
    // files, which a test of that style would take for the style's own.
    const QString logged = home.read_editor_log().mid(log_before);
    if (logged.contains(QLatin1String(refused_style_folder))) {
        qWarning("The build refused the style folder %s: %s", qPrintable(style_folder), qPrintable(logged));
        return {};
    }
    return files;
}

// The screens built into a preview of the exam "Fields" with the options, served.
std::unique_ptr<exam_preview> test_exam_in_browser::serve(const QStringList &screens, const QString &options,
                                                          const QString &style, const QString &database)
{
    return std::make_unique<exam_preview>(
        specification,
        build_content(QStringLiteral("2"), style.isEmpty() ? first_style() : style, screens, field_content(options), database),
        QStringLiteral("<name>Fields</name><bwid>K1</bwid>"), QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
}

// The field screens served and opened in the browser; its first screen loaded.
std::unique_ptr<exam_preview> test_exam_in_browser::open_fields(bw_test_browser::driven_browser &browser, const QString &options,
                                                                const QString &style, const QString &database)
{
    std::unique_ptr<exam_preview> preview = serve(field_screens(), options, style, database);
    if (!preview->listening() || !browser.open(820, 700))
        return nullptr;
    browser.go(preview->address());
    if (!wait_js(browser, QStringLiteral("loaded('q0.html')")))
        return nullptr;
    return preview;
}

// Runs the browser while this loop serves it.
QString test_exam_in_browser::browse(const QString &url, const QStringList &more)
{
    bw_test_browser::browser_process browser;
    browser.start(QStringList{QStringLiteral("--virtual-time-budget=") + QLatin1String(bw_test_browser::script_time_ms),
                              QStringLiteral("--enable-logging=stderr"), QStringLiteral("--v=0")}
                  + more << url);
    if (!bw_test::wait_until([&] { return browser.process.state() == QProcess::NotRunning; }, bw_test_browser::run_limit_ms))
        qWarning("The browser did not finish %s in %d s", qPrintable(url), bw_test_browser::run_limit_ms / 1000);
    for (const QByteArray &line : browser.process.readAllStandardError().split('\n'))
        if (line.contains("CONSOLE"))
            qInfo() << line;
    return QString::fromUtf8(browser.process.readAllStandardOutput());
}

// A candidate answers every screen with the mouse and keys, marks it and goes
// on: each screen shows its images and its texts' words inside the window, no
// load fails, and the posted marks are those of the shared marking table.
void test_exam_in_browser::every_kind_answered_and_scored()
{
    QFETCH(QString, style);
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), style, QStringLiteral("<mark_button>1</mark_button>"));
    QVERIFY(files.contains(QStringLiteral("control.html")));
    // Every image of the style that a page names is among the built files,
    // by its name as the browser reads the attribute.
    const QRegularExpression named_image(QStringLiteral("src=\"(buttons/[^\"]+)\""));
    int images = 0;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        for (auto m = named_image.globalMatch(QString::fromUtf8(file.value())); m.hasNext(); ++images) {
            const QString image = bw_bwml::from_html_text(m.next().captured(1));
            QVERIFY2(files.contains(image), qPrintable(file.key() + QStringLiteral(": ") + image));
        }
    QVERIFY(images > 10);
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    const QString address = preview.address();

    QStringList expected_scores;
    int total = 0;
    for (const s_kind_screen &s : kind_screens()) {
        expected_scores << QStringLiteral("[%1,0,%2]").arg(qMax(s.score, 0)).arg(s.score);
        total += s.score;
    }
    // The texts a candidate reads on each screen once it is marked, as the exam holds them:
    // the menu's full mark shows its own feedback and leaves the other hidden.
    const QStringList shown_texts{QString(), QString(), QString(), bw_test_objects::published(20) + QStringLiteral("=Well done"),
                                  QString(), QString(), QString()};

    // The answer each screen holds once answered, before it is marked.
    const QStringList chosen{QStringLiteral("[1]"), QStringLiteral("[1]"), QStringLiteral("[2]"), QStringLiteral("[2]"),
                             QStringLiteral("[\"Pari\"]"), QStringLiteral("[\"3\"]"), QStringLiteral("[0]")};
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(address);
    const QString name = QDir(style).dirName();
    for (int k = 0; k < kind_screens().size(); ++k) {
        const s_kind_screen s = kind_screens().at(k);
        const QString page = QStringLiteral("q%1.html").arg(k);
        // Loaded, and drawn by the control frame once the page said it was ready.
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('%1') && screen_doc().getElementById(last_answer(%2)).getAttribute('aria-label') != null")
                                      .arg(page).arg(k)),
                 qPrintable(page + QLatin1Char(' ') + js(browser, QStringLiteral("screen_doc().getElementById(last_answer(%1)).outerHTML").arg(k)).toString()));
        // Before an answer: every image shows, every id stands once, every score bar is empty,
        // and the answer lies inside the window.
        QCOMPARE(js(browser, QStringLiteral("faults(%1)").arg(k)).toString(), QString());
        QVERIFY2(browser.failed_loads.isEmpty(), qPrintable(browser.failed_loads.join(QStringLiteral("; "))));
        if (k == 0)
            picture(browser, name + QStringLiteral("_unanswered"));
        if (k == 1) {
            // The rating by its keys: Very confident is three below Unrated.
            QVERIFY(tab_to(browser, QStringLiteral("control/bw_confidence")));
            for (int i = 0; i < 3; ++i)
                browser.key(QStringLiteral("ArrowDown"));
            QVERIFY(wait_js(browser, QStringLiteral("control.document.getElementById('bw_confidence').value == '2'")));
        }
        const QString kind = QLatin1String(s.kind);
        if (kind == QLatin1String("true_false")) {
            click(browser, QStringLiteral("answer_rect(%1, '_false')").arg(k));
        } else if (kind == QLatin1String("menu")) {
            // A closed menu steps through its choices by arrow keys: the second choice, "b".
            QVERIFY(tab_to(browser, QStringLiteral("screen/") + js(browser, QStringLiteral("last_answer(%1)").arg(k)).toString()));
            browser.key(QStringLiteral("ArrowDown"));
            browser.key(QStringLiteral("ArrowDown"));
        } else if (kind.endsWith(QLatin1String("_field"))) {
            click(browser, QStringLiteral("answer_rect(%1)").arg(k));
            QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + last_answer(%1)) == 0").arg(k)));
            browser.type(s.typed);
        } else if (kind == QLatin1String("drag")) {
            const QJsonObject from = js(browser, QStringLiteral("answer_rect(%1)").arg(k)).toObject();
            const QJsonObject to = js(browser, QStringLiteral("target_point(%1)").arg(k)).toObject();
            browser.drag(from.value("x").toDouble() + 5, from.value("y").toDouble() + 5, to.value("x").toDouble(),
                         to.value("y").toDouble());
        } else {
            click(browser, QStringLiteral("answer_rect(%1)").arg(k));
        }
        QVERIFY2(wait_js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers[%1]) == '%2'").arg(k).arg(chosen.at(k))),
                 qPrintable(kind + QLatin1Char(' ') + js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers)")).toString()));
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
        QVERIFY(frames_settled(browser));
        // The mark on the answer's corner is hidden neither by the answer nor by its score panel:
        // both its edges are on top.
        QCOMPARE(js(browser, QStringLiteral(
                                 "Array.prototype.filter.call(screen_doc().querySelectorAll('.bw_tick, .bw_cross'), function (m) {"
                                 "  return screen_doc().defaultView.getComputedStyle(m).visibility == 'visible'; }).map(function (m) {"
                                 "  var r = m.getBoundingClientRect();"
                                 "  return [r.left + 2, r.right - 2].map(function (x) { var top = screen_doc().elementFromPoint(x, r.top + r.height / 2);"
                                 "    return top == m ? '' : m.id + ' under ' + (top ? top.id || top.tagName : 'nothing'); }).join(''); }).join('')"))
                     .toString(),
                 QString());
        // What the candidate reads: each shown text has words, inside the window.
        QCOMPARE(js(browser, QStringLiteral("shown_texts()")).toString(), shown_texts.at(k));
        picture(browser, name + QLatin1Char('_') + kind);
        if (k + 1 < kind_screens().size())
            click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    }
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.getElementById('bw_total') != null")), where(browser));
    const QString results = js(browser, QStringLiteral("document.documentElement.outerHTML")).toString();
    QCOMPARE(preview.run_data(QStringLiteral("screen_scores")),
             QLatin1Char('[') + expected_scores.join(QLatin1Char(',')) + QLatin1Char(']'));
    QCOMPARE(preview.run_data(QStringLiteral("qalist")), QStringLiteral("[[1],[1],[2],[2],[Pari],[3],[0]]"));
    QCOMPARE(preview.run_data(QStringLiteral("screen_confidence")), QStringLiteral("-1,2,-1,-1,-1,-1,-1"));
    QCOMPARE(preview.run_data(QStringLiteral("screen_times")).split(QLatin1Char(',')).size(), 7);
    // The calculator scores the answers itself and finds the same marks.
    QVERIFY2(preview.scored(), qPrintable(home.read_editor_log().right(2000)));
    QCOMPARE(preview.final_result(QStringLiteral("total")), bw_string().insert_decimal_place(total));
    QCOMPARE(preview.final_result(QStringLiteral("warning")), QString());
    const QString figures = bw_string().insert_decimal_place(total) + QStringLiteral(" / ")
                            + preview.final_result(QStringLiteral("max"));
    QVERIFY2(results.contains(figures), qPrintable(results.left(3000)));
    // The percentage reads as the export writes it; each screen's one line is its first.
    QVERIFY2(QRegularExpression(QStringLiteral("<p id=\"bw_total\">[^<]* \\d+\\.\\d\\d%</p>")).match(results).hasMatch(),
             qPrintable(results.left(3000)));
    QCOMPARE(results.count(QStringLiteral("<p>1: ")), kind_screens().size());
    QVERIFY2(!results.contains(QStringLiteral("<p>0: ")), qPrintable(results.left(3000)));
    // The figures are shown, not only written.
    QVERIFY2(js(browser, QStringLiteral("document.body.innerText")).toString().contains(figures), where(browser));
    picture(browser, name + QStringLiteral("_results"));

    // The results page reloaded from the same port shows the same figures.
    browser.go(address + QStringLiteral("end_exam.html"));
    QVERIFY2(wait_js(browser, QStringLiteral("document.body && document.body.innerText.indexOf('%1') >= 0").arg(figures)),
             where(browser));
    // Nothing the candidate met failed to load.
    QVERIFY2(browser.failed_loads.isEmpty(), qPrintable(browser.failed_loads.join(QStringLiteral("; "))));
}

void test_exam_in_browser::export_runs_from_disk()
{
    QFETCH(QString, style);
    // Pass rules of the percentage and of the score, the first that holds deciding.
    const QString rules = QStringLiteral(
        "<pass_rules><rule_list>r1,r2,r3</rule_list>"
        "<r1><cat>0</cat><rule_type>0</rule_type><comp>0</comp><num>50</num><level>1</level></r1>"
        "<r2><cat>0</cat><rule_type>1</rule_type><comp>3</comp><num>6</num><level>3</level></r2>"
        "<r3><cat>0</cat><rule_type>0</rule_type><comp>3</comp><num>80</num><level>2</level></r3></pass_rules>"
        "<pass_category><level_1><result_description>Failed</result_description></level_1>"
        "<level_2><result_description>Passed well</result_description></level_2>"
        "<level_3><result_description>Top score</result_description></level_3></pass_category>");
    const QHash<QString, QByteArray> files = build(QStringLiteral("7"), style, QString(), QString(), QString(), true, QString(), rules);
    QVERIFY(files.contains(QStringLiteral("control.html")));
    // Kept for a look where BW_KEEP_PICTURES names a folder.
    const QString kept = kept_folder();
    QVERIFY(kept.isEmpty() || QDir().mkpath(kept));
    QTemporaryDir folder(kept.isEmpty() ? QString() : kept + QStringLiteral("/export-") + QDir(style).dirName() + QStringLiteral("-XXXXXX"));
    folder.setAutoRemove(kept.isEmpty());
    QVERIFY(write_pages(files, folder));
    // From disk the pages are of different origins: the control page answers
    // through its own functions and hands its results page up by message.
    QString index = QString::fromUtf8(files.value(QStringLiteral("index.html")));
    index.replace(QStringLiteral("</body>"), QLatin1String(export_listener) + QStringLiteral("</body>"));
    QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("index.html")), index.toUtf8()));
    QString control = QString::fromUtf8(files.value(QStringLiteral("control.html")));
    control.replace(QStringLiteral("</body>"), QLatin1String(export_driver) + QStringLiteral("</body>"));
    QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("control.html")), control.toUtf8()));
    const QString dom = bw_test_browser::run(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString(),
                                             {QStringLiteral("--dump-dom")});
    // The export marks in the page: 5.50 of 6.50 from the same answers.
    const QRegularExpressionMatch seen =
        QRegularExpression(QStringLiteral("<pre id=\"bw_seen\">([^<]*)</pre>")).match(dom);
    QVERIFY2(seen.hasMatch(), qPrintable(dom.right(3000)));
    QVERIFY2(seen.captured(1).contains(QStringLiteral("5.50")) && seen.captured(1).contains(QStringLiteral("6.50"))
                 && seen.captured(1).contains(QStringLiteral("84.61%")),
             qPrintable(seen.captured(1)));
    // The preview's results page, of the same template: the pass level
    // reached, the total, and each screen's answer with its mark, from the
    // same results texts.
    const QString results = bw_bwml::from_html_text(seen.captured(1));
    QVERIFY2(results.contains(QStringLiteral("<p id=\"bw_level\">\u2068Passed well\u2069</p>")), qPrintable(results));
    QVERIFY2(results.contains(QStringLiteral("<p id=\"bw_total\">5.50 / 6.50 84.61%</p>")), qPrintable(results));
    QCOMPARE(results.count(QStringLiteral("<p>1: ")), kind_screens().size());
    for (const QString &line : {QStringLiteral("<p>1: 2.00</p>"), QStringLiteral("<p>1: -0.50</p>"), QStringLiteral("<p>1: <b>\u2068b\u2069</b> 1.00</p>"),
                                QStringLiteral("\u2068Pari\u2069</span></b> 1.50</p>"), QStringLiteral("\u20683\u2069</span></b> 1.00</p>"),
                                QStringLiteral("<p>1: <b>\u2068box\u2069</b> 1.00</p>")})
        QVERIFY2(results.contains(line), qPrintable(line + QStringLiteral(" in ") + results));
    QVERIFY2(!results.contains(QStringLiteral("__")), qPrintable(results));
    // The bar's page keeps its landmark and its heading, its controls gone and its status saying so.
    QVERIFY2(results.contains(QStringLiteral(" BAR MAIN H1 ") + bw_string(specification).get_string(QStringLiteral("publish.control_frame"))
                              + QStringLiteral(" finish hidden status ") + bw_string(specification).get_string(QStringLiteral("ob_results_text.finished"))),
             qPrintable(results.mid(results.indexOf(QStringLiteral(" BAR ")))));
    // Its end page opened on its own has no results to fill in, and says so.
    const QString end = bw_test_browser::dump_dom(QUrl::fromLocalFile(folder.filePath(QStringLiteral("end_exam.html"))).toString());
    QVERIFY2(end.contains(bw_string(specification).get_string(QStringLiteral("ob_results_text.not_finished")))
                 && end.contains(QStringLiteral("<title>Every kind</title>")),
             qPrintable(end));
    QVERIFY2(!end.contains(QStringLiteral("__")), qPrintable(end));
}

QString test_exam_in_browser::first_style() const
{
    const QString folder = personal_database + QStringLiteral("styles/");
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return names.isEmpty() ? QString() : folder + names.first() + QLatin1Char('/');
}

// The first shipped style's settings with a background colour of its own, and
// no picture: a style of the personal database, where the build reads one.
std::unique_ptr<QTemporaryDir> test_exam_in_browser::style_without_images() const
{
    const QString settings = first_style() + QStringLiteral("style.txt");
    // Named to sort after the shipped styles, which stay first.
    auto folder = std::make_unique<QTemporaryDir>(personal_database + QStringLiteral("styles/without-images-XXXXXX"));
    bw_string style;
    style.load_file(settings);
    const QString shipped_colour = style.get_string(QStringLiteral("background.colour"));
    if (!folder->isValid() || shipped_colour.isEmpty())
        return nullptr;
    style.text.replace(QStringLiteral("<background><colour>") + shipped_colour,
                       QStringLiteral("<background><colour>") + QLatin1String(without_images_colour));
    QFile file(folder->filePath(QStringLiteral("style.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(style.text.toUtf8()) < 0)
        return nullptr;
    return folder;
}

// The build of the style without images: no picture of the shipped style came
// along, and the screens wear that style's own background.
void test_exam_in_browser::check_built_without_images(const QHash<QString, QByteArray> &files)
{
    QVERIFY(files.contains(QStringLiteral("q0.html")));
    for (const QString &image : QDir(first_style()).entryList({QStringLiteral("*.png")}, QDir::Files))
        QVERIFY2(!files.contains(QStringLiteral("buttons/") + image), qPrintable(image));
    QVERIFY(files.value(QStringLiteral("q0.html")).contains(QByteArray("background-color:#") + without_images_colour));
}

// With BW_KEEP_PICTURES naming a folder, a picture of the browser as it stands, there for a look.
void test_exam_in_browser::picture(bw_test_browser::driven_browser &browser, const QString &name)
{
    const QString kept = kept_folder();
    if (kept.isEmpty())
        return;
    bw_test::write_file(kept + QLatin1Char('/') + name + QStringLiteral(".png"), browser.screenshot());
    qInfo() << "picture" << kept + QLatin1Char('/') + name + QStringLiteral(".png");
}

// A reload keeps the attempt: answers, the screen shown and the countdown,
// which goes on from where it stood; leaving first asks.
void test_exam_in_browser::answers_kept_over_reload()
{
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), first_style(), QStringLiteral("<forward_only>0</forward_only>") + QLatin1String(timed_options));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    click(browser, QStringLiteral("answer_rect(1)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[1][0] == 1")));
    // The countdown has begun.
    QVERIFY(wait_js(browser, QStringLiteral("control.bw_seconds_left > 0 && control.bw_seconds_left < 300")));
    const int before = js(browser, QStringLiteral("control.bw_seconds_left")).toInt();
    QElapsedTimer reloading;
    reloading.start();

    const QString tab_attempt = js(browser, QStringLiteral("control.bw_tab_attempt")).toString();
    QCOMPARE(tab_attempt.size(), 32);
    js(browser, QStringLiteral("window.bw_before_reload = true"));
    browser.reload();
    QVERIFY2(wait_js(browser, QStringLiteral("!window.bw_before_reload && loaded('q1.html')")), where(browser));
    QCOMPARE(browser.dialogs, QStringList{QStringLiteral("beforeunload")});
    // Still the tab's own attempt.
    QCOMPARE(js(browser, QStringLiteral("control.bw_tab_attempt")).toString(), tab_attempt);
    QCOMPARE(js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers.slice(0, 2))")).toString(),
             QStringLiteral("[[1],[1]]"));
    // The hotspot shows itself chosen again.
    QVERIFY(wait_js(browser, QStringLiteral("document.getElementById('screen').contentWindow.document.getElementById(answer(1)).getAttribute('aria-pressed') == 'true'")));
    // It went on from where it stood: no fresh start, and no more time gone than went by.
    const int after = js(browser, QStringLiteral("control.bw_seconds_left")).toInt();
    const int gone = int(reloading.elapsed() / 1000) + 2;
    QVERIFY2(after <= before && after >= before - gone,
             qPrintable(QStringLiteral("%1 then %2, %3 s apart").arg(before).arg(after).arg(gone)));
    picture(browser, QStringLiteral("reloaded"));
}

// Tab reaches every answer and control in the order they stand, each with a
// name; Enter and Space work them; questions are the page's own, never a pop-up.
void test_exam_in_browser::every_control_by_keyboard()
{
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), first_style(),
              QStringLiteral("<forward_only>0</forward_only><mark_button>1</mark_button><pause_button>1</pause_button>"
                             "<show_unfinished_menu>1</show_unfinished_menu><show_ticks_and_crosses>1</show_ticks_and_crosses>")
                  + QLatin1String(timed_options));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    QCOMPARE(js(browser, QStringLiteral("document.documentElement.lang + control.document.documentElement.lang "
                                        "+ document.getElementById('screen').contentWindow.document.documentElement.lang")).toString(),
             QStringLiteral("enenen"));
    const QString recorder = QStringLiteral(
        "[control, document.getElementById('screen').contentWindow, window].forEach(function (w) {"
        " var note = function (t) { sessionStorage.setItem('bw_popups', (sessionStorage.getItem('bw_popups') || '') + t + ';'); };"
        " w.alert = function (t) { note('alert ' + t); }; w.confirm = function (t) { note('confirm ' + t); return false; }; }), true");
    QVERIFY(js(browser, recorder).toBool());

    // One round of Tab over the first screen and the bar.
    QStringList passed;
    QVERIFY(tab_to(browser, QStringLiteral("screen/"), &passed));
    passed.clear();
    QVERIFY(tab_to(browser, QStringLiteral("screen/"), &passed));
    const QStringList order{QStringLiteral("control/bw_forward|"), QStringLiteral("control/bw_confidence|"),
                            QStringLiteral("control/bw_unfinished|"), QStringLiteral("control/bw_pause|"),
                            QStringLiteral("control/bw_mark|"), QStringLiteral("control/bw_finish|"),
                            QStringLiteral("screen/")};
    int at = 0;
    for (const QString &path : passed) {
        if (at < order.size() && path.startsWith(order.at(at))) {
            // Every stop has a name a screen reader reads.
            QVERIFY2(!path.endsWith(QLatin1Char('|')), qPrintable(path));
            ++at;
        }
    }
    QVERIFY2(at == order.size(), qPrintable(passed.join(QStringLiteral(", "))));

    // The button answer: Enter chooses, Space takes back, Enter again.
    for (const char *press : {"Enter", " ", "Enter"})
        browser.key(QLatin1String(press));
    // Each press is a message to the control frame: all three handled, not
    // only the first, before the candidate moves on.
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QStringLiteral("control.g_screen_user_answers[0][0]")).toInt(), 1);
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_forward")));
    browser.key(QStringLiteral("Enter"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    QVERIFY(tab_to(browser, QStringLiteral("screen/")));
    browser.key(QStringLiteral(" "));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[1][0] == 1")));
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_forward")));
    browser.key(QStringLiteral(" "));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q2.html')")), where(browser));
    // True and false are each a stop of their own.
    QVERIFY(tab_to(browser, QStringLiteral("screen/")));
    QVERIFY(js(browser, QStringLiteral("focused()")).toString().startsWith(QStringLiteral("screen/") + js(browser, "answer(2)").toString() + QStringLiteral("_true|")));
    browser.key(QStringLiteral("Tab"));
    browser.key(QStringLiteral("Enter"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[2][0] == 2")));
    picture(browser, QStringLiteral("keyboard_focus"));
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_mark")));
    picture(browser, QStringLiteral("keyboard_focus_bar"));
    browser.key(QStringLiteral("Enter"));
    // The cross says what it means.
    QVERIFY(wait_js(browser, QStringLiteral("document.getElementById('screen').contentWindow.document.getElementById(answer(2) + '_cross').style.visibility == 'visible'")));
    QVERIFY(!js(browser, QStringLiteral("document.getElementById('screen').contentWindow.document.getElementById(answer(2) + '_cross').alt")).toString().isEmpty());

    // The menu and the field are stops with names too.
    for (const char *page : {"q3.html", "q4.html"}) {
        QVERIFY(tab_to(browser, QStringLiteral("control/bw_forward")));
        browser.key(QStringLiteral("Enter"));
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('%1')").arg(QLatin1String(page))), where(browser));
        QVERIFY(tab_to(browser, QStringLiteral("screen/")));
        const QString stop = js(browser, QStringLiteral("focused()")).toString();
        QVERIFY2(!stop.endsWith(QLatin1Char('|')), qPrintable(stop));
    }

    // Finishing asks in the page; Escape keeps the attempt going.
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_finish")));
    browser.key(QStringLiteral("Enter"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('control/bw_dialog_') == 0")));
    picture(browser, QStringLiteral("in_page_question"));
    browser.key(QStringLiteral("Escape"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('control/bw_finish') == 0")));
    // Nothing was sent: the question is closed with no answer waiting.
    QCOMPARE(js(browser, QStringLiteral("!control.bw_dialog_then && control.document.getElementById('bw_comms').elements['cmd'].value")).toString(),
             QString());
    QVERIFY(preview.exam_status() != 3);
    browser.key(QStringLiteral("Enter"));
    // Each question the finish asks is answered yes with Enter.
    QVERIFY(answer_questions(browser, [&preview] { return preview.exam_status() == 3; }, true));
    QCOMPARE(preview.run_data(QStringLiteral("qalist")).left(13), QStringLiteral("[[1],[1],[2],"));
    // The editor holds the attempt before the page has read its answer: the
    // page ends the attempt as it reads it, then shows the results.
    QVERIFY2(wait_js(browser, QStringLiteral("location.pathname.split('/').pop() == 'end_exam.html'")), where(browser));
    // No pop-up of the browser's, and none on leaving a finished attempt.
    QVERIFY2(browser.dialogs.isEmpty(), qPrintable(browser.dialogs.join(QLatin1Char(','))));
    QCOMPARE(js(browser, QStringLiteral("sessionStorage.getItem('bw_popups')")).toString(), QString());
    // The finished attempt is not kept for the tab's next one.
    QCOMPARE(js(browser, QStringLiteral("Object.keys(sessionStorage).join(';')")).toString(), QString());
}

// The drag is picked up, taken to its target and dropped by keys alone, and
// marked as a mouse drop is; Escape puts a held drag back.
void test_exam_in_browser::drag_by_keyboard()
{
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), first_style(), QStringLiteral("<mark_button>1</mark_button>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    const int drag = kind_screens().size() - 1;
    for (int k = 0; k < drag; ++k) {
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(k)), where(browser));
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    }
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(drag)), where(browser));
    const QString id = js(browser, QStringLiteral("last_answer(%1)").arg(drag)).toString();
    QVERIFY(tab_to(browser, QStringLiteral("screen/") + id));
    // The drag is a stop with a name.
    const QString stop = js(browser, QStringLiteral("focused()")).toString();
    QVERIFY2(!stop.endsWith(QLatin1Char('|')), qPrintable(stop));
    const QString at = QStringLiteral("JSON.stringify(answer_rect(%1))").arg(drag);
    const QString start = js(browser, at).toString();

    // Held, taken to the target and let go with Escape: back where it stood, no answer.
    for (const char *press : {"Enter", "ArrowDown", "Escape"})
        browser.key(QLatin1String(press));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, at).toString(), start);
    QCOMPARE(js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers[%1])").arg(drag)).toString(), QStringLiteral("[-1]"));
    // Space picks up, Tab goes to the target, Enter drops: the target's answer, the drag inside it.
    for (const char *press : {" ", "Tab", "Enter"})
        browser.key(QLatin1String(press));
    QVERIFY2(wait_js(browser, QStringLiteral("control.g_screen_user_answers[%1][0] == 0").arg(drag)),
             qPrintable(js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers[%1])").arg(drag)).toString()));
    QVERIFY(js(browser, QStringLiteral("(function () { var d = answer_rect(%1), t = target_rect(%1);"
                                       " return t.x <= d.x && d.x + d.w <= t.x + t.w && t.y <= d.y && d.y + d.h <= t.y + t.h; })()").arg(drag)).toBool());
    // Marked as the mouse drop is, and locked then.
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
    QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById('%1_tick').style.visibility == 'visible'").arg(id)));
    const QString dropped = js(browser, at).toString();
    QVERIFY(js(browser, QStringLiteral("focused()")).toString().startsWith(QStringLiteral("screen/") + id)
            || tab_to(browser, QStringLiteral("screen/") + id));
    browser.key(QStringLiteral("Enter"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById('%1').getAttribute('aria-pressed')").arg(id)).toString(),
             QStringLiteral("false"));
    browser.key(QStringLiteral("Escape"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, at).toString(), dropped);
    picture(browser, QStringLiteral("drag_by_keyboard"));

    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY(preview.run_data(QStringLiteral("qalist")).endsWith(QStringLiteral(",[0]]")));
    QVERIFY2(preview.run_data(QStringLiteral("screen_scores")).endsWith(QStringLiteral(",[100,0,100]]")),
             qPrintable(preview.run_data(QStringLiteral("screen_scores"))));
}

// A small exam with every control fits the window it is shown in, a phone's
// or a laptop's, keeping its shape; the bar's controls all lie inside it and
// stay large enough to press, even where the screen is drawn at 0.4.
void test_exam_in_browser::controls_inside_a_narrow_window()
{
    const QString options =
        QStringLiteral("<forward_only>0</forward_only><mark_button>1</mark_button><pause_button>1</pause_button>"
                       "<cheat_button>1</cheat_button><show_unfinished_menu>1</show_unfinished_menu>")
        + QLatin1String(timed_options);
    const QString outside = QStringLiteral(
        "(function () { var out = [];"
        "  var inside = function (name, r) { if (r.w <= 0 || r.x < -0.5 || r.y < -0.5 || r.x + r.w > innerWidth + 0.5"
        "      || r.y + r.h > innerHeight + 0.5) out.push(name + ' ' + JSON.stringify(r)); };"
        "  var kids = Array.prototype.filter.call(control.document.body.querySelectorAll('img, select, button, #bw_timer'),"
        "    function (node) { return !node.closest('#bw_dialog'); });"
        "  for (var k = 0; k < kids.length; k++) { var s = control.getComputedStyle(kids[k]);"
        "    if (s.display == 'none' || s.visibility == 'hidden') continue;"
        "    var r = rect('control', kids[k]); inside(kids[k].id, r);"
        "    if (r.w < 23.5 || r.h < 23.5) out.push(kids[k].id + ' small ' + JSON.stringify(r)); }"
        "  if (kids.length < 8) out.push('only ' + kids.length);"
        // Shown or not, they stand in the order the keyboard meets them, Back first, none over another,
        // row after row.
        "  for (var k = 1; k < kids.length; k++) { var a = rect('control', kids[k - 1]), b = rect('control', kids[k]);"
        "    var row = b.y < a.y + a.h - 0.5;"
        "    if (row && a.x + a.w > b.x + 0.5 || b.y < a.y - 0.5) out.push(kids[k - 1].id + ' before ' + kids[k].id); }"
        "  if (kids[0].id != 'bw_back') out.push('first ' + kids[0].id);"
        // The screens menu shows its entry whole: it is as wide as the same menu left to size itself.
        "  var menu = control.document.getElementById('bw_unfinished'), copy = menu.cloneNode(true);"
        "  copy.style.width = 'auto'; menu.parentNode.appendChild(copy);"
        "  var need = copy.getBoundingClientRect().width; copy.remove();"
        "  if (menu.getBoundingClientRect().width + 0.5 < need) out.push('menu cut ' + menu.getBoundingClientRect().width + ' of ' + need);"
        "  var f = document.getElementById('screen').getBoundingClientRect();"
        "  inside('screen', {x: f.left, y: f.top, w: f.width, h: f.height});"
        "  return out.join('; '); })()");
    const struct
    {
        int screen_width, screen_height, width, height;
    } windows[] = {{400, 300, 360, 640}, {400, 300, 1280, 800}, {400, 300, 640, 360}, {800, 600, 320, 480}};
    QHash<QString, QByteArray> files;
    std::unique_ptr<exam_preview> preview;
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(360, 640));
    QString built;
    for (const auto &window : windows) {
        const QString size = QStringLiteral("%1x%2").arg(window.screen_width).arg(window.screen_height);
        if (size != built) {
            built = size;
            preview.reset();
            files = build(QStringLiteral("2"), first_style(), options, size);
            preview = std::make_unique<exam_preview>(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                                                     QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
            QVERIFY(preview->listening());
        }
        browser.size(window.width, window.height);
        browser.go(preview->address());
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
        // The bar fits itself to the window as the page loads: waited for, then read.
        wait_js(browser, outside + QStringLiteral(" == ''"));
        picture(browser, QStringLiteral("window_%1x%2").arg(window.width).arg(window.height));
        const QString found = js(browser, outside).toString();
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1x%2: ").arg(window.width).arg(window.height) + found));
        // The exam takes the window's width or height, keeping its shape.
        const QJsonObject f = js(browser, QStringLiteral("(function () { var r = document.getElementById('screen').getBoundingClientRect();"
                                                         " return {w: r.width, h: r.height}; })()")).toObject();
        QVERIFY2(qAbs(f.value("w").toDouble() / f.value("h").toDouble() - (window.screen_width + 6.0) / (window.screen_height + 6.0)) < 0.01,
                 qPrintable(QString::number(f.value("w").toDouble())));
        const double used = qMax(f.value("w").toDouble() / window.width, f.value("h").toDouble() / window.height);
        QVERIFY2(used > 0.6, qPrintable(QString::number(used)));
        // The answer is still chosen by a click where it is shown.
        click(browser, QStringLiteral("answer_rect(0)"));
        QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
        // The next window starts a new attempt: this one ends in the tab, so
        // that its countdown, which keeps the attempt each second, keeps
        // nothing more.
        QVERIFY(js(browser, QStringLiteral("control.bw_end_attempt(), sessionStorage.clear(), true")).toBool());
    }
}

// Where the bar wraps, a control hidden on the screen shown (Back on the
// first, Next on the last) takes no room: each row starts at the bar's edge
// and the controls shown stand side by side.
void test_exam_in_browser::a_hidden_control_takes_no_room()
{
    const QHash<QString, QByteArray> files = build(
        QStringLiteral("2"), first_style(),
        QStringLiteral("<forward_only>0</forward_only><mark_button>1</mark_button><pause_button>1</pause_button>"
                       "<cheat_button>1</cheat_button><show_unfinished_menu>1</show_unfinished_menu>")
            + QLatin1String(timed_options),
        QStringLiteral("400x300"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(1280, 800));
    browser.go(preview.address());
    // The gaps in the bar as the candidate sees it: a row that starts away
    // from the edge, or room between two controls shown side by side.
    const QString gaps = QStringLiteral(
        "(function () { var out = [], last = null;"
        "  var shown = Array.prototype.filter.call(control.document.body.querySelectorAll('img, select, button, #bw_timer'),"
        "    function (node) { var s = control.getComputedStyle(node);"
        "      return !node.closest('#bw_dialog') && s.visibility != 'hidden' && s.display != 'none'; });"
        "  shown.forEach(function (node) { var r = node.getBoundingClientRect(), middle = r.top + r.height / 2;"
        "    if (!last || middle > last.middle + r.height / 2) { if (r.left > 3) out.push(node.id + ' starts its row at ' + r.left); }"
        "    else if (r.left - last.right > 2) out.push(node.id + ' stands ' + (r.left - last.right) + ' from ' + last.id);"
        "    last = {id: node.id, right: r.right, middle: middle}; });"
        "  return out.join('; '); })()");
    const QString hidden = QStringLiteral("control.document.getElementById('%1').style.visibility == 'hidden'");
    const int screens = kind_screens().size();
    for (int at : {0, 1, screens - 1}) {
        const QString page = QStringLiteral("q%1.html").arg(at);
        if (at > 0)
            js(browser, QStringLiteral("control.bw_show(%1), true").arg(at));
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('%1')").arg(page)), where(browser));
        QVERIFY(js(browser, hidden.arg(QStringLiteral("bw_back"))).toBool() == (at == 0));
        QVERIFY(js(browser, hidden.arg(QStringLiteral("bw_forward"))).toBool() == (at == screens - 1));
        picture(browser, QStringLiteral("bar_on_") + page);
        const QString found = js(browser, gaps).toString();
        QVERIFY2(found.isEmpty(), qPrintable(page + QStringLiteral(": ") + found));
    }
}

// The time warning is a message in the page, read out, in the singular for
// one minute; no pop-up stops the candidate.
void test_exam_in_browser::time_warning_in_the_page()
{
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), first_style(),
              QStringLiteral("<time_limit>1</time_limit><time_limit_number>2</time_limit_number>"
                             "<time_limit_show_countdown>1</time_limit_show_countdown><time_limit_warning>1</time_limit_warning>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    // A minute and a few seconds on, as a kept attempt would have it.
    QVERIFY(js(browser, QStringLiteral("control.bw_ends_at -= 62000, true")).toBool());
    const QString message = QStringLiteral("document.getElementById('screen').contentWindow.document.getElementById('screen_message')");
    QVERIFY2(wait_js(browser, message + QStringLiteral(".style.display == 'block'")), where(browser));
    QCOMPARE(js(browser, message + QStringLiteral(".textContent")).toString(), QStringLiteral("1 minute is left."));
    QCOMPARE(js(browser, QStringLiteral("control.document.getElementById('bw_status').textContent")).toString(),
             QStringLiteral("1 minute is left."));
    picture(browser, QStringLiteral("time_warning"));
    QVERIFY2(browser.dialogs.isEmpty(), qPrintable(browser.dialogs.join(QLatin1Char(','))));
}

// Pages of another origin, framed by the exam or framing it, neither drive
// it nor learn what it sends.
void test_exam_in_browser::foreign_pages_take_nothing()
{
    const QString style = personal_database + QStringLiteral("styles/")
                          + QDir(personal_database + QStringLiteral("styles/")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).value(0)
                          + QLatin1Char('/');
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), style);
    QVERIFY(files.contains(QStringLiteral("control.html")));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    const QString address = preview.address();
    page_server stranger({{QStringLiteral("spy.html"),
                           QString::fromUtf8(spy_page).replace(QStringLiteral("__element__"), bw_test_objects::published(1)).toUtf8()},
                          {QStringLiteral("catch.html"), QByteArray(catch_page)}});

    // Inside the exam: its messages are refused and the control frame sends it nothing.
    QString index = QString::fromUtf8(files.value(QStringLiteral("index.html")));
    index.replace(QStringLiteral("</body>"), QStringLiteral("<iframe id=\"spy\" src=\"") + stranger.address()
                                                 + QStringLiteral("spy.html\"></iframe>")
                                                 + QString::fromUtf8(spied_driver).replace(QStringLiteral("__element__"), bw_test_objects::published(1))
                                                 + QStringLiteral("</body>"));
    preview.serve_index(index.toUtf8());
    const QString spied = seen_text(browse(address, {QStringLiteral("--dump-dom")}));
    QCOMPARE(spied, QStringLiteral("spy posted;owned no;answer 0;again no own page"));

    // Beside the exam's control page, a screen frame of its own gets no message
    // of it, whether the server forbids the framing or only the page refuses it.
    page_server careless(files);
    for (const QString &exam : {address, careless.address()}) {
        stranger.pages.insert(QStringLiteral("pose.html"), QString::fromUtf8(posing_page).replace(QStringLiteral("__exam__"), exam).toUtf8());
        const QString posed = seen_text(browse(stranger.address() + QStringLiteral("pose.html"), {QStringLiteral("--dump-dom")}));
        QVERIFY2(posed == QStringLiteral("caught 0 "), qPrintable(exam + QStringLiteral(": ") + posed));
    }

    // Framing it: the editor's server forbids it, and the pages themselves
    // refuse to start where a server does not.
    for (const QString &exam : {address, careless.address() + QStringLiteral("index.html")}) {
        stranger.pages.insert(QStringLiteral("frame.html"), QString::fromUtf8(framing_page).replace(QStringLiteral("__exam__"), exam).toUtf8());
        const QString framed = seen_text(browse(stranger.address() + QStringLiteral("frame.html"), {QStringLiteral("--dump-dom")}));
        QVERIFY2(framed == QStringLiteral("frames 0"), qPrintable(exam + QStringLiteral(": ") + framed));
    }
    // Framed by a page of its own origin, the exam starts.
    careless.pages.insert(QStringLiteral("frame.html"), QString::fromUtf8(framing_page).replace(QStringLiteral("__exam__"), QStringLiteral("index.html")).toUtf8());
    QCOMPARE(seen_text(browse(careless.address() + QStringLiteral("frame.html"), {QStringLiteral("--dump-dom")})),
             QStringLiteral("frames 2"));
}

// The candidate's name is text on the results page, whatever it holds.
void test_exam_in_browser::results_page_shows_names_as_text()
{
    QHash<QString, QByteArray> files;
    files.insert(QStringLiteral("end_exam.html"),
                 QByteArrayLiteral("<bw_main_page><html><head><title>__title__</title></head><body>"
                                   "<p id=\"name\">__user_display_name__</p></body></html></bw_main_page>"));
    exam_preview preview(specification, files, QStringLiteral("<name></title><b>x</b></name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name><img src=x onerror=\"document.body.id='owned'\"></last_name>"));
    QVERIFY(preview.listening());
    preview.finish_attempt();
    const QString dom = browse(preview.address() + QStringLiteral("end_exam.html"), {QStringLiteral("--dump-dom")});
    QVERIFY2(dom.contains(QStringLiteral("<p id=\"name\">\u2068Ann &lt;img src=x onerror=\"document.body.id='owned'\"&gt;\u2069</p>")),
             qPrintable(dom));
    QVERIFY2(!dom.contains(QStringLiteral("<img")) && !dom.contains(QStringLiteral("owned\"")), qPrintable(dom));
    QVERIFY2(dom.contains(QStringLiteral("&lt;/title&gt;&lt;b&gt;x&lt;/b&gt;\u2069</title>")), qPrintable(dom));
    if (!kept_folder().isEmpty()) {
        QVERIFY(QDir().mkpath(kept_folder()));
        qInfo() << "picture" << kept_folder() + QStringLiteral("/results.png");
        browse(preview.address() + QStringLiteral("end_exam.html"),
               {QStringLiteral("--screenshot=") + kept_folder() + QStringLiteral("/results.png"),
                QStringLiteral("--window-size=700,200")});
    }
}

// What the author and the candidate wrote is set apart on the results page:
// an override of direction turns no figure after it, the calculator's own
// words in an author's text break no list of the attempt and are shown as
// written, a typed tab stays, and a long name wraps instead of widening the page.
void test_exam_in_browser::results_page_keeps_each_text_apart()
{
    QFile shipped(bw_test::built_program_folder() + QStringLiteral("/resources/pdb/db.bweset"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QString rlo(QChar(0x202E));
    const QString question = QStringLiteral("Capital ") + rlo + QStringLiteral("bw812screen __score_0__ bwelmk");
    const QString option = QStringLiteral("x") + rlo + QStringLiteral("bwmu4chice __no_answer__");
    const QString linked = QStringLiteral("<text_link>%1</text_link>").arg(object_id(1));
    const QStringList screens{bw_test_objects::screen(
        QStringLiteral("r0"), 0,
        object(1, 1, box(40, 10, 300, 20) + QStringLiteral("<bwml>0<bws>0<bws>") + question + QStringLiteral("</bwml>"))
            + object(2, 7, box(40, 60, 300, 24) + linked + answers({option, "100", "b", "0"}))
            + object(3, 8, box(40, 120, 300, 24) + linked + "<field_type>0</field_type>" + answers({"Paris", "100"})),
        QStringLiteral("<maximum_score>200</maximum_score>"))};
    const QString name = QStringLiteral("Exam") + QString(300, QLatin1Char('x'));
    const QString content = QStringLiteral("<name>") + name + QStringLiteral("</name><bwid>K1</bwid><screen_list>r0</screen_list>"
                                                                 "<options_and_buttons><finish_button>1</finish_button>"
                                                                 "<results_template>1</results_template></options_and_buttons>");
    const QHash<QString, QByteArray> files =
        build_content(QStringLiteral("2"), first_style(), screens, content, bw_test::decipher(shipped.readAll()));
    exam_preview preview(specification, files, QStringLiteral("<name>") + name + QStringLiteral("</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann ") + rlo + QStringLiteral("</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    QVERIFY(tab_to(browser, QStringLiteral("screen/") + js(browser, QStringLiteral("answer(0)")).toString()));
    browser.key(QStringLiteral("ArrowDown"));
    click(browser, QStringLiteral("rect('screen', screen_doc().getElementById(last_answer(0)))"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + last_answer(0)) == 0")));
    const QString typed = rlo + QStringLiteral("ab\tc");
    browser.type(typed);
    QVERIFY2(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][1] == %1").arg(script_text(typed))), qPrintable(js(browser, "JSON.stringify(control.g_screen_user_answers) + focused()").toString()));
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")), where(browser));

    // Scored: the option's mark, none for the field.
    QVERIFY2(preview.scored(), qPrintable(home.read_editor_log().right(2000)));
    QCOMPARE(preview.final_result(QStringLiteral("total")), QStringLiteral("1.00"));
    const QString shown = js(browser, QStringLiteral("document.body.innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString();
    for (const QString &written : {question, option, QStringLiteral("Ann ") + rlo, typed})
        QVERIFY2(shown.contains(written), qPrintable(written + QStringLiteral(" in ") + shown));
    QVERIFY2(!shown.contains(QStringLiteral("bwmu7ops")), qPrintable(shown));
    // Every figure reads left to right, character after character.
    const QString backwards = QStringLiteral(
        "Array.prototype.filter.call(document.querySelectorAll('.bw_screen_score, .bw_total'), function (node) {"
        "  var walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT), text, last = -1, turned = false;"
        "  while ((text = walker.nextNode())) for (var i = 0; i < text.length; i++) {"
        "    if (!/[0-9.]/.test(text.data[i])) continue;"
        "    var range = document.createRange(); range.setStart(text, i); range.setEnd(text, i + 1);"
        "    var x = range.getBoundingClientRect().left; if (x < last) turned = true; last = x; }"
        "  return turned; }).map(function (node) { return node.textContent; }).join(' | ')");
    QCOMPARE(js(browser, backwards).toString(), QString());
    QVERIFY(js(browser, QStringLiteral("document.querySelectorAll('.bw_screen_score').length >= 3")).toBool());
    // The long name wraps: the page is no wider than the window.
    QVERIFY2(js(browser, QStringLiteral("document.documentElement.scrollWidth <= document.documentElement.clientWidth")).toBool(),
             qPrintable(js(browser, QStringLiteral("document.documentElement.scrollWidth + ' ' + document.documentElement.clientWidth")).toString()));
    picture(browser, QStringLiteral("results_texts_apart"));
}

void test_exam_in_browser::a_heading_stands_only_over_its_screens_data()
{
    QTest::addColumn<QString>("answers");  // the menus' answers: 2 is the right one
    QTest::addColumn<QStringList>("headings");
    const bw_string words(specification);
    const QString passed = words.get_string(QStringLiteral("ob_results_text.passed_screens"));
    const QString failed = words.get_string(QStringLiteral("ob_results_text.failed_screens"));
    QTest::newRow("none passed") << "[[1],[1]]" << QStringList{failed};
    QTest::newRow("one passed") << "[[2],[1]]" << QStringList{passed, failed};
    QTest::newRow("all passed") << "[[2],[2]]" << QStringList{};
}

// The results page sets the screens passed apart from those not passed only
// where there are both; a heading never stands over nothing.
void test_exam_in_browser::a_heading_stands_only_over_its_screens()
{
    QFETCH(QString, answers);
    QFETCH(QStringList, headings);
    QStringList screens;
    for (const char *id : {"m0", "m1"})
        screens << bw_test_objects::screen(QLatin1String(id), 0, object(4, 7, box(40, 40, 120, 24) + ::answers({"a", "0", "b", "100"})),
                                           QStringLiteral("<maximum_score>100</maximum_score>"));
    const QString content =
        QStringLiteral("<name>Two menus</name><bwid>K1</bwid><screen_list>m0,m1</screen_list><options_and_buttons>"
                       "<finish_button>1</finish_button><forward_only>0</forward_only><custom_results_template>"
                       "<bw_main_page><html><body><p id=\"bw_total\">__overall_score__</p><div id=\"bw_lines\">"
                       "__results_text__</div></body></html></bw_main_page>")
        + results_lines() + QStringLiteral("</custom_results_template></options_and_buttons>");
    const QHash<QString, QByteArray> files = build_content(QStringLiteral("2"), first_style(), screens, content);
    exam_preview preview(specification, files, QStringLiteral("<name>Two menus</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    QVERIFY(js(browser, QStringLiteral("(control.g_screen_user_answers = %1), true").arg(answers)).toBool());
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.getElementById('bw_lines') != null")), where(browser));
    picture(browser, QStringLiteral("headings_") + QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    // Each heading, and whether anything stands between it and the next one or the end.
    const QJsonArray found = js(browser, QStringLiteral(
        "Array.prototype.map.call(document.querySelectorAll('#bw_lines h2'), function (h) {"
        "  var over = false;"
        "  for (var n = h.nextSibling; n && n.nodeName != 'H2'; n = n.nextSibling) if (n.textContent.trim()) over = true;"
        "  return {text: h.textContent.trim(), over: over}; })")).toArray();
    QStringList shown;
    for (const QJsonValue &heading : found) {
        shown << heading.toObject().value("text").toString();
        QVERIFY2(heading.toObject().value("over").toBool(), qPrintable(shown.last()));
    }
    QCOMPARE(shown, headings);
    QVERIFY(js(browser, QStringLiteral("document.getElementById('bw_lines').innerText.trim().length > 0")).toBool());
}

void test_exam_in_browser::a_second_tab_is_told_data()
{
    QTest::addColumn<bool>("duplicated");
    QTest::newRow("opened on its own") << false;
    QTest::newRow("duplicated") << true;
}

// Two tabs of one preview hold one attempt: the tab that finishes first is
// scored; the other is told so, and neither its answers are taken nor is it
// shown the first tab's result. So too for a tab duplicated from the first,
// which starts with a copy of what the first keeps over a reload.
void test_exam_in_browser::a_second_tab_is_told()
{
    QFETCH(bool, duplicated);
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), first_style(), QStringLiteral("<forward_only>0</forward_only>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    const QString address = preview.address();
    bw_test_browser::driven_browser first;
    bw_test_browser::driven_browser second;
    QVERIFY(first.open(820, 700) && second.open(820, 700));
    first.go(address);
    QVERIFY2(wait_js(first, QStringLiteral("loaded('q0.html')")), where(first));
    if (duplicated) {
        const QString kept = js(first, QStringLiteral("JSON.stringify(sessionStorage)")).toString();
        QVERIFY2(kept.contains(QStringLiteral("bw_attempt")), qPrintable(kept));
        QVERIFY(holds_kept(second, address, kept));
    }
    second.go(address);
    QVERIFY2(wait_js(second, QStringLiteral("loaded('q0.html')")), where(second));
    click(second, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(second, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    finish_by_clicks(first, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(first, QStringLiteral("document.getElementById('bw_total') != null")), where(first));
    const QString taken = preview.run_data(QStringLiteral("qalist"));
    QVERIFY2(taken.startsWith(QStringLiteral("[[0],")), qPrintable(taken));

    // The second tab finishes: it is told, and the attempt keeps the first tab's answers.
    click(second, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
    const QString told = bw_string(specification).get_string(QStringLiteral("publish.preview_taken_elsewhere"));
    QVERIFY(!told.isEmpty());
    for (int i = 0; i < 8 && !js(second, QStringLiteral("document.body && document.body.innerText.indexOf(%1) >= 0").arg(script_text(told))).toBool(); ++i) {
        if (wait_js(second, QStringLiteral("control.document.getElementById('bw_dialog_ok') != null"
                                           " && rect('control', control.document.getElementById('bw_dialog_ok')).w > 0"), 1000))
            click(second, QStringLiteral("rect('control', control.document.getElementById('bw_dialog_ok'))"));
        second.pause(300);
    }
    QVERIFY2(wait_js(second, QStringLiteral("document.body && document.body.innerText.indexOf(%1) >= 0").arg(script_text(told))),
             where(second));
    QVERIFY(js(second, QStringLiteral("document.getElementById('bw_total') == null")).toBool());
    QCOMPARE(preview.run_data(QStringLiteral("qalist")), taken);
}

// The attempt ends only as its candidate ends it: another window that opens
// the preview's address, and a page of another site that loads it, leave a
// finished attempt finished, its result shown again on a reload.
void test_exam_in_browser::a_finished_attempt_outlives_other_windows()
{
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview = open_fields(browser, QString(), {}, shipped_database());
    QVERIFY(preview);
    const QString address = preview->address();
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(0)) == 0")));
    browser.type(QStringLiteral("Paris"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 'Paris'")));
    finish_by_clicks(browser, *preview);
    QCOMPARE(preview->exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")), where(browser));
    const QString shown = js(browser, QStringLiteral("document.querySelector('.bw_total').innerText")).toString();
    const QString taken = preview->run_data(QStringLiteral("qalist"));
    QCOMPARE(preview->final_result(QStringLiteral("total")), QStringLiteral("1.00"));

    // Another window opens the preview as the author would, then a page of
    // another site loads its address as a picture, a frame and a fetch.
    bw_test_browser::driven_browser other;
    QVERIFY(other.open(820, 700));
    other.go(address);
    QVERIFY2(wait_js(other, QStringLiteral("loaded('q0.html')")), where(other));
    page_server stranger({{QStringLiteral("load.html"),
                           QStringLiteral("<!DOCTYPE html><html><body><script>var settled = 0;"
                                          "function done() { if (++settled == 3) document.title = 'loaded'; }</script>"
                                          "<img src=\"%1\" onload=\"done()\" onerror=\"done()\">"
                                          "<iframe src=\"%1index.html\" onload=\"done()\"></iframe>"
                                          "<script>fetch('%1', {mode: 'no-cors'}).then(done, done);</script></body></html>")
                               .arg(address).toUtf8()}});
    other.go(stranger.address() + QStringLiteral("load.html"));
    QVERIFY2(other.wait_for(QStringLiteral("document.title == 'loaded'")), qPrintable(other.eval(QStringLiteral("document.documentElement.outerHTML")).toString()));

    // The finished tab's reload shows its result, as the editor still holds it.
    js(browser, QStringLiteral("window.bw_before_reload = true"));
    browser.reload();
    QVERIFY2(wait_js(browser, QStringLiteral("!window.bw_before_reload && document.readyState == 'complete' && document.body != null")), where(browser));
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")),
             qPrintable(js(browser, QStringLiteral("document.body.innerText")).toString()));
    QCOMPARE(js(browser, QStringLiteral("document.querySelector('.bw_total').innerText")).toString(), shown);
    QCOMPARE(preview->exam_status(), 3);
    QCOMPARE(preview->run_data(QStringLiteral("qalist")), taken);
    QCOMPARE(preview->final_result(QStringLiteral("total")), QStringLiteral("1.00"));
}

// A result that a pass rule offers another attempt for shows the shipped
// "try again" button; pressing it brings the exam back in the same tab, and
// that tab's second try is scored and ends the attempt.
// A screen that takes one selection, an answer chosen, then a hotspot: the
// hotspot stays unchosen, and the candidate reads the shipped words of the
// selection's limit, not those of the time limit.
void test_exam_in_browser::a_selection_past_the_limit_says_so()
{
    const QStringList records{bw_test_objects::screen(
        QStringLiteral("f0"), 0,
        object(1, 4, box(40, 40, 80, 40) + "<mark_if_selected>500</mark_if_selected>")
            + object(2, 5, box(200, 40, 60, 60) + "<mark_if_selected>100</mark_if_selected><mark_if_not_selected>50</mark_if_not_selected>"),
        QStringLiteral("<max_selections>1</max_selections><maximum_score>550</maximum_score>"))};
    const QString content = QStringLiteral("<name>Fields</name><bwid>K1</bwid><screen_list>f0</screen_list><options_and_buttons>"
                                           "<finish_button>1</finish_button><results_template>1</results_template></options_and_buttons>");
    exam_preview preview(specification, build_content(QStringLiteral("2"), first_style(), records, content, shipped_database()),
                         QStringLiteral("<name>Fields</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html') && screen_doc().getElementById(last_answer(0)).getAttribute('aria-label') != null")),
             where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QLatin1String(all_answers) + QStringLiteral(" == '[[1,0]]'")));
    click(browser, QStringLiteral("rect('screen', screen_doc().getElementById(last_answer(0)))"));
    const QString said = bw_string(specification).get_string(QStringLiteral("publish.selection_limit")).replace(QStringLiteral("__most__"), QStringLiteral("1"));
    QVERIFY2(wait_js(browser, QStringLiteral("control.document.getElementById('bw_status').textContent == %1").arg(script_text(said))),
             where(browser));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(), QStringLiteral("[[1,0]]"));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById('screen_message').innerText.trim()")).toString(), said);
    QVERIFY(!said.contains(bw_string(specification).get_string(QStringLiteral("publish.limit_reached"))));
    // The page marks the screen out of the maximum the editor gives it for
    // one selection (5.00 chosen, the hotspot's 0.50 left): the candidate
    // who chose past the limit has all of it.
    finish_by_clicks(browser, preview);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")), where(browser));
    const QString out_of = bw_string(specification).get_string(QStringLiteral("ob_results_text.out_of"));
    QVERIFY(!out_of.isEmpty());
    const QString total = js(browser, QStringLiteral("document.querySelector('.bw_total').innerText")).toString();
    QVERIFY2(total.contains(QStringLiteral("5.50 ") + out_of + QStringLiteral(" 5.50")), qPrintable(total));
}

// Two drags and a limit of one selection: the page takes the first drag
// placed and refuses the second, which goes back, as the editor counts them
// for the screen's maximum; a target held by one drag takes no other. The
// notice of the limit stands above the screen's objects, a field and a
// target under it. The screen scores no more than the maximum it shows.
void test_exam_in_browser::drags_past_the_limit_score_no_more()
{
    const QString to_first = QStringLiteral("<marks_array><sid>%1</sid><mk>100</mk><b6w><sid>%2</sid><mk>0</mk></marks_array>")
                                 .arg(object_id(7), object_id(10));
    const QString to_second = QStringLiteral("<marks_array><sid>%1</sid><mk>50</mk><b6w><sid>%2</sid><mk>100</mk></marks_array>")
                                  .arg(object_id(7), object_id(10));
    const QStringList records{bw_test_objects::screen(
        QStringLiteral("d0"), 0,
        object(5, 8, box(40, 210, 220, 30) + "<field_type>0</field_type>" + answers({"Paris", "0"}))
            + object(7, 2, box(300, 200, 120, 120) + "<name>first</name>")
            + object(10, 2, box(450, 40, 120, 120) + "<name>second</name>")
            + object(8, 9, box(40, 60, 60, 40) + "<bwml>0<bws>0<bws>one</bwml>" + to_first)
            + object(9, 9, box(140, 60, 60, 40) + "<bwml>0<bws>0<bws>two</bwml>" + to_second),
        QStringLiteral("<max_selections>1</max_selections><maximum_score>100</maximum_score>"))};
    const QString content = QStringLiteral("<name>Drags</name><bwid>K1</bwid><screen_size>600x400</screen_size><screen_list>d0</screen_list>"
                                           "<options_and_buttons><finish_button>1</finish_button><show_overall_score>0</show_overall_score>"
                                           "<results_template>1</results_template></options_and_buttons>");
    exam_preview preview(specification, build_content(QStringLiteral("2"), first_style(), records, content, shipped_database()),
                         QStringLiteral("<name>Drags</name><bwid>K1</bwid>"), QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html') && screen_doc().getElementById(last_answer(0)).getAttribute('aria-label') != null")),
             where(browser));
    const QString one = bw_test_objects::published(8);
    const QString two = bw_test_objects::published(9);
    const QString placed = QStringLiteral("(function () { var l = control.g_screen_elements_list[0], a = control.g_screen_user_answers[0];"
                                          " return [Number(a[l.indexOf('%1')]), Number(a[l.indexOf('%2')])].join(','); })()")
                               .arg(one, two);
    // Drags the drag to the middle of a target (0 the first, 1 the second) as the candidate does.
    const auto drag_to = [&](const QString &drag, int target) {
        const QJsonObject from = js(browser, QStringLiteral("rect('screen', screen_doc().getElementById('%1'))").arg(drag)).toObject();
        const QJsonObject to = js(browser, QStringLiteral(
            "(function () { var l = control.g_screen_elements_list[0], m = control.g_screen_marks_list[0][l.indexOf('%1')][3 + %2];"
            " var f = document.getElementById('screen'), r = f.getBoundingClientRect(), s = r.width / f.offsetWidth;"
            " return {x: r.left + (m[1] + m[3] / 2) * s, y: r.top + (m[2] + m[4] / 2) * s}; })()").arg(drag).arg(target)).toObject();
        browser.drag(from.value("x").toDouble() + from.value("w").toDouble() / 2, from.value("y").toDouble() + from.value("h").toDouble() / 2,
                     to.value("x").toDouble(), to.value("y").toDouble());
    };
    drag_to(one, 0);
    QVERIFY2(wait_js(browser, placed + QStringLiteral(" == '0,-1'")), qPrintable(js(browser, placed).toString()));
    // Past the limit: refused, said, and drawn back where it lay.
    const QString home_left = js(browser, QStringLiteral("screen_doc().getElementById('%1').style.left").arg(two)).toString();
    drag_to(two, 1);
    const QString said = bw_string(specification).get_string(QStringLiteral("publish.selection_limit")).replace(QStringLiteral("__most__"), QStringLiteral("1"));
    QVERIFY2(wait_js(browser, QStringLiteral("screen_doc().getElementById('screen_message').textContent == %1").arg(script_text(said))),
             where(browser));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, placed).toString(), QStringLiteral("0,-1"));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById('%1').style.left").arg(two)).toString(), home_left);
    // The notice over the field and the target: whatever lies under it, the notice is what shows.
    const QString hidden_by = QStringLiteral(
        "(function () { var d = screen_doc(), m = d.getElementById('screen_message'), r = m.getBoundingClientRect(), out = [];"
        " [[0.1, 0.3], [0.2, 0.7], [0.5, 0.3], [0.55, 0.7], [0.9, 0.5]].forEach(function (p) {"
        "   var e = d.elementFromPoint(r.left + r.width * p[0], r.top + r.height * p[1]);"
        "   if (!e || (e !== m && !m.contains(e))) out.push(e ? e.id || e.tagName : 'none'); });"
        " return r.height > 0 ? out.join(',') : 'not shown'; })()");
    QCOMPARE(js(browser, hidden_by).toString(), QString());
    QVERIFY(js(browser, QStringLiteral("(function () { var d = screen_doc(), m = d.getElementById('screen_message').getBoundingClientRect(),"
                                       " f = d.getElementById('%1').getBoundingClientRect(); return f.bottom > m.top && f.top < m.bottom; })()")
                           .arg(bw_test_objects::published(5))).toBool());
    // A target another drag holds takes no other drag.
    drag_to(two, 0);
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, placed).toString(), QStringLiteral("0,-1"));
    const QJsonObject marked = js(browser, QStringLiteral("control.bw_screen_mark(0)")).toObject();
    QCOMPARE(marked.value("score").toInt(), 100);
    QCOMPARE(marked.value("max").toInt(), 100);
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.final_result(QStringLiteral("total")), QStringLiteral("1.00"));
    QCOMPARE(preview.final_result(QStringLiteral("max")), QStringLiteral("1.00"));
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")), where(browser));
    const QString out_of = bw_string(specification).get_string(QStringLiteral("ob_results_text.out_of"));
    const QString total = js(browser, QStringLiteral("document.querySelector('.bw_total').innerText")).toString();
    QVERIFY2(total.contains(QStringLiteral("1.00 ") + out_of + QStringLiteral(" 1.00")), qPrintable(total));
}

// An answer with a text area linked to it is named by that text's words, a
// drag by its own; only one with neither is named by its number.
void test_exam_in_browser::answers_are_named_by_their_words()
{
    const auto linked = [](int n) { return QStringLiteral("<text_link>%1</text_link>").arg(object_id(n)); };
    const auto words = [](int n, const char *text) {
        return object(n, 1, box(20, 10 + n * 20, 200, 18) + QStringLiteral("<bwml>0<bws>0<bws>") + QLatin1String(text) + QStringLiteral("</bwml>"));
    };
    const QStringList records{bw_test_objects::screen(
        QStringLiteral("n0"), 0,
        words(1, "Capital of France") + words(2, "Largest planet") + words(3, "Water is wet")
            + object(4, 7, box(260, 30, 120, 24) + linked(1) + answers({"Paris", "100", "Rome", "0"}))
            + object(5, 8, box(260, 60, 120, 24) + linked(2) + "<field_type>0</field_type>" + answers({"Jupiter", "100"}))
            + object(6, 6, box(260, 90, 120, 40) + linked(3) + "<mark_if_true_selected>100</mark_if_true_selected>")
            + object(7, 5, box(400, 30, 60, 60) + "<mark_if_selected>100</mark_if_selected>")
            + object(8, 2, box(400, 200, 120, 120) + "<name>box</name>")
            + object(9, 9, box(40, 200, 80, 40) + "<bwml>0<bws>0<bws>Saturn</bwml><marks_array><sid>" + object_id(8)
                               + "</sid><mk>100</mk></marks_array>"),
        QStringLiteral("<maximum_score>500</maximum_score>"))};
    const QString content = QStringLiteral("<name>Names</name><bwid>K1</bwid><screen_list>n0</screen_list>"
                                           "<options_and_buttons><finish_button>1</finish_button></options_and_buttons>");
    exam_preview preview(specification, build_content(QStringLiteral("2"), first_style(), records, content),
                         QStringLiteral("<name>Names</name><bwid>K1</bwid>"), QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html') && screen_doc().getElementById(last_answer(0)).getAttribute('aria-label') != null")),
             where(browser));
    const QString number_name = bw_string(specification).get_string(QStringLiteral("publish.answer_label"));
    QVERIFY(!number_name.isEmpty());
    const QList<QPair<int, QString>> named{{4, QStringLiteral("Capital of France")}, {5, QStringLiteral("Largest planet")},
                                           {6, QStringLiteral("Water is wet")}, {9, QStringLiteral("Saturn")},
                                           {7, number_name + QStringLiteral(" 4")}};
    for (const auto &[n, name] : named) {
        const QString id = js(browser, QStringLiteral("control.g_screen_elements_list[0].filter(function (id) { return id.indexOf('%1') == 0; })[0]")
                                           .arg(bw_test_objects::published(n))).toString();
        QVERIFY2(!id.isEmpty(), qPrintable(QString::number(n)));
        QCOMPARE(accessible_name(browser, QStringLiteral("screen_doc().getElementById('%1')").arg(id)), name);
    }
}

void test_exam_in_browser::interface_texts_make_no_markup_data()
{
    styles_table("exported", "preview", "export from disk");
}

// Every interface text and every results word ends in markup and a script:
// through a walk of every road that writes one into a page (the screens
// menu, the limit's notice, the marks, the question at the end, the results
// page with its headings, its second try and its words) no element is made,
// no script runs, and the words show as text.
void test_exam_in_browser::interface_texts_make_no_markup()
{
    QFETCH(QString, style);
    QFETCH(bool, exported);
    const QString shipped = specification;
    const auto restore = qScopeGuard([&] { specification = shipped; });
    specification = with_hostile_endings(shipped);
    QVERIFY(bw_string(specification).get_string(QStringLiteral("ob_results_text.not_placed")).endsWith(QLatin1String(hostile_ending)));
    QVERIFY(bw_string(specification).get_string(QStringLiteral("publish.selection_limit")).endsWith(QLatin1String(hostile_ending)));
    const QString linked = QStringLiteral("<text_link>%1</text_link>").arg(object_id(1));
    const QStringList records{
        bw_test_objects::screen(QStringLiteral("h0"), 0,
                                object(1, 1, box(20, 10, 300, 20) + "<bwml>0<bws>0<bws>Choose one</bwml>")
                                    + object(2, 4, box(40, 40, 80, 40) + linked + "<mark_if_selected>100</mark_if_selected>")
                                    + object(3, 5, box(200, 40, 60, 60) + "<mark_if_selected>0</mark_if_selected>"),
                                QStringLiteral("<max_selections>1</max_selections><maximum_score>100</maximum_score>")),
        bw_test_objects::screen(QStringLiteral("h1"), 0,
                                object(4, 7, box(40, 40, 120, 24) + answers({"a", "100", "b", "0"}))
                                    + object(5, 8, box(40, 80, 120, 24) + "<field_type>0</field_type>" + answers({"Paris", "100"}))
                                    + object(6, 6, box(40, 120, 120, 40) + "<mark_if_true_selected>100</mark_if_true_selected>")
                                    + object(7, 2, box(300, 40, 120, 120) + "<name>box</name>")
                                    + object(8, 9, box(200, 200, 60, 40) + "<bwml>0<bws>0<bws>drag</bwml><marks_array><sid>" + object_id(7)
                                                       + "</sid><mk>100</mk></marks_array>"),
                                QStringLiteral("<maximum_score>400</maximum_score>"))};
    const QString content = QStringLiteral(
        "<name>Words</name><bwid>K1</bwid><screen_list>h0,h1</screen_list>"
        "<pass_rules><rule_list>r1</rule_list><r1><cat>0</cat><rule_type>0</rule_type><comp>0</comp><num>90</num><level>0</level>"
        "<text></text><try_again>1</try_again></r1></pass_rules><options_and_buttons><finish_button>1</finish_button>"
        "<mark_button>1</mark_button><show_unfinished_menu>1</show_unfinished_menu><forward_only>0</forward_only>"
        "<show_confidence_menu>1</show_confidence_menu><show_overall_score>1</show_overall_score>"
        "<results_template>1</results_template><try_again_keep_result>1</try_again_keep_result></options_and_buttons>");
    const QHash<QString, QByteArray> files = build_content(exported ? QStringLiteral("7") : QStringLiteral("2"), style, records, content,
                                                           shipped_database());
    QVERIFY(files.contains(QStringLiteral("control.html")));
    if (!exported) {
        exam_preview preview(specification, files, QStringLiteral("<name>Words</name><bwid>K1</bwid>"),
                             QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
        bw_test_browser::driven_browser browser;
        QVERIFY(preview.listening() && browser.open(820, 700));
        browser.go(preview.address());
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html') && screen_doc().getElementById(last_answer(0)).getAttribute('aria-label') != null")),
                 where(browser));
        const QString made = QLatin1String(hostile_made) + QStringLiteral("([document, control.document, screen_doc()])");
        QCOMPARE(js(browser, made).toString(), QString());
        QVERIFY(js(browser, QStringLiteral("control.document.getElementById('bw_unfinished').options[1].text.indexOf('bw_hostile') > 0")).toBool());
        click(browser, QStringLiteral("answer_rect(0)"));
        QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
        click(browser, QStringLiteral("rect('screen', screen_doc().getElementById(last_answer(0)))"));
        QVERIFY2(wait_js(browser, QStringLiteral("screen_doc().getElementById('screen_message').textContent.indexOf('bw_hostile') > 0")),
                 where(browser));
        QCOMPARE(js(browser, made).toString(), QString());
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
        QVERIFY2(wait_js(browser, QStringLiteral("screen_doc().getElementById('overall_score_score').textContent.indexOf('bw_hostile') > 0")),
                 where(browser));
        QCOMPARE(js(browser, made).toString(), QString());
        click(browser, QLatin1String(forward_button));
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
        finish_by_clicks(browser, preview, 2);
        QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_try_again') != null")), where(browser));
        QCOMPARE(js(browser, QLatin1String(hostile_made) + QStringLiteral("([document])")).toString(), QString());
        const QString shown = js(browser, QStringLiteral("document.body.innerText")).toString();
        for (const char *key : {"passed_screens", "failed_screens", "try_again_title", "try_again_text", "try_again_button_text",
                                "keep_result_button_text", "not_placed", "no_answer", "not_selected_italic", "not_rated"}) {
            const QString words = bw_string(specification).get_string(QStringLiteral("ob_results_text.") + QLatin1String(key));
            QVERIFY2(shown.contains(words.trimmed()), qPrintable(QLatin1String(key) + QStringLiteral(" in ") + shown));
        }
        picture(browser, QStringLiteral("hostile_words_") + QDir(style).dirName());
        return;
    }

    // From disk each page is an origin of its own: each frame is read in its
    // own script world, and clicked where the top page shows it.
    QTemporaryDir folder;
    QVERIFY(write_pages(files, folder));
    bw_test_browser::driven_browser reader;
    QVERIFY(reader.open(820, 700));
    reader.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("document.readyState == 'complete' && typeof g_screen_user_answers != 'undefined'")));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("/q0\\.html$/.test(location.pathname) && document.readyState == 'complete'"
                                                           " && document.querySelector('.bw_button').getAttribute('aria-label') != null")));
    const auto made = [&] {
        QString out = reader.eval(QLatin1String(hostile_made) + QStringLiteral("([document])")).toString();
        for (const char *frame : {"control", "screen"})
            out += reader.eval_in_frame(QLatin1String(frame), QLatin1String(hostile_made) + QStringLiteral("([document])")).toString();
        return out;
    };
    const auto press = [&](const char *frame, const QString &element) {
        const QJsonObject at = reader.eval(QStringLiteral("(function (f) { var r = f.getBoundingClientRect(); return {x: r.left, y: r.top, s: r.width / f.offsetWidth}; })"
                                                          "(document.getElementById('%1'))").arg(QLatin1String(frame))).toObject();
        const QJsonObject in = reader.eval_in_frame(QLatin1String(frame), QStringLiteral("(function (e) { var q = e.getBoundingClientRect();"
                                                                                       " return {x: q.left + q.width / 2, y: q.top + q.height / 2}; })(%1)").arg(element)).toObject();
        const double s = at.value("s").toDouble();
        reader.click(at.value("x").toDouble() + in.value("x").toDouble() * s, at.value("y").toDouble() + in.value("y").toDouble() * s);
    };
    QCOMPARE(made(), QString());
    QVERIFY(reader.eval_in_frame(QStringLiteral("control"), QStringLiteral("document.getElementById('bw_unfinished').options[1].text.indexOf('bw_hostile') > 0")).toBool());
    press("screen", QStringLiteral("document.querySelector('.bw_button')"));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("g_screen_user_answers[0][0] == 1")));
    press("screen", QStringLiteral("document.querySelector('.bw_hotspot')"));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("document.getElementById('screen_message').textContent.indexOf('bw_hostile') > 0")));
    QCOMPARE(made(), QString());
    press("control", QStringLiteral("document.getElementById('bw_mark')"));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("document.getElementById('overall_score_score').textContent.indexOf('bw_hostile') > 0")));
    QCOMPARE(made(), QString());
    press("control", QStringLiteral("document.getElementById('bw_finish')"));
    // Each question asked (the confidence not given, then the end) is its words as text; each is answered yes.
    const QString asked = QStringLiteral("!!bw_dialog_then && !bw_dialog_then.bw_answered && getComputedStyle(document.getElementById('bw_dialog')).display != 'none'");
    QVERIFY(wait_in_frame(reader, "control", asked));
    const QDeadlineTimer limit(bw_test_browser::run_limit_ms);
    int questions = 0;
    while (!reader.eval_in_frame(QStringLiteral("screen"), QStringLiteral("!!document.getElementById('bw_results')")).toBool() && !limit.hasExpired()) {
        if (reader.eval_in_frame(QStringLiteral("control"), asked).toBool()) {
            QVERIFY(reader.eval_in_frame(QStringLiteral("control"), QStringLiteral("document.getElementById('bw_dialog_text').textContent.indexOf('bw_hostile') > 0")).toBool());
            QCOMPARE(made(), QString());
            reader.eval_in_frame(QStringLiteral("control"), QStringLiteral("bw_dialog_then.bw_answered = true"));
            press("control", QStringLiteral("document.getElementById('bw_dialog_ok')"));
            ++questions;
        }
        reader.pause(100);
    }
    QVERIFY(questions >= 1);
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.getElementById('bw_results')")));
    QCOMPARE(made(), QString());
    const QString shown = reader.eval_in_frame(QStringLiteral("screen"), QStringLiteral("document.body.innerText")).toString();
    // The results page is the exam's results template, as the preview's is.
    for (const char *key : {"ob_results_text.out_of", "ob_results_text.not_placed", "ob_results_text.no_answer",
                            "ob_results_text.score_text", "ob_results_text.started_text"}) {
        const QString words = bw_string(specification).get_string(QLatin1String(key));
        QVERIFY2(shown.contains(words.trimmed()), qPrintable(QLatin1String(key) + QStringLiteral(" in ") + shown));
    }
    QVERIFY2(reader.dialogs.isEmpty(), qPrintable(reader.dialogs.join(QLatin1Char(','))));
}

void test_exam_in_browser::interface_texts_stay_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("It's the candidate's");
    QTest::newRow("quote and backslash") << QStringLiteral("Say \"no\" to C:\\new\\");
    QTest::newRow("script end") << QStringLiteral("</script><script>document.title='run'</script>");
    QTest::newRow("comment and lines") << QStringLiteral("a // b\nc \u2028 d */ /*");
    QTest::newRow("the page's own names") << QStringLiteral("__most__ __created__ bw_position g_options $&");
}

// Every interface text the control pages' script holds, and the confidence
// menu's words, come out of a preview and an export as the texts themselves:
// the script runs whatever they hold.
void test_exam_in_browser::interface_texts_stay_text()
{
    QFETCH(QString, text);
    const QStringList script_keys{
        "comms_prob", "prep_prob", "time_left", "limit_reached", "screen_label", "no_answer_warning",
        "finished_question", "check_answers_warning", "pause_warning", "no_answer", "not_started", "complete",
        "y_finished", "score_label", "result", "confidence_warning", "selection_limit", "answers_too_large"};
    const QStringList menu_keys{"unrated", "not_confident", "confidence", "very_confident"};
    const QStringList results_keys{"out_of", "with", "as_min", "score_text", "percent_text", "created_text",
                                   "ended_text", "maximum", "minimum", "finished"};
    const QString shipped = specification;
    const auto restore = qScopeGuard([&] { specification = shipped; });
    bw_string hostile_texts(shipped);
    for (const QString &key : script_keys + menu_keys)
        hostile_texts.set(QStringLiteral("publish.") + key, text + QLatin1Char(' ') + key);
    for (const QString &key : results_keys)
        hostile_texts.set(QStringLiteral("ob_results_text.") + key, text + QLatin1Char(' ') + key);
    hostile_texts.set(QStringLiteral("ob_results_text.months"), QStringList(12, text).join(QLatin1Char(',')));
    hostile_texts.set(QStringLiteral("ob_results_text.days"), QStringList(7, text).join(QLatin1Char(',')));
    QCOMPARE(hostile_texts.get_string(QStringLiteral("publish.selection_limit")), text + QStringLiteral(" selection_limit"));
    specification = hostile_texts.text;

    // The control page alone, told to write what its script holds.
    const char *const report = R"(<script>
var seen = document.createElement('pre');
seen.id = 'bw_seen';
try {
  var menu = document.getElementById('bw_confidence');
  seen.textContent = JSON.stringify({title: document.title, texts: g_texts, results: g_results,
    menu: menu ? Array.prototype.map.call(menu.options, function (o) { return o.text; }).concat([menu.getAttribute('aria-label')]) : null});
} catch (e) { seen.textContent = 'broken: ' + e; }
document.body.appendChild(seen);
</script>)";
    const auto seen_in = [&](const QHash<QString, QByteArray> &files, const QString &name) {
        QTemporaryDir folder;
        QString page = QString::fromUtf8(files.value(name));
        page.replace(QStringLiteral("</body>"), QLatin1String(report) + QStringLiteral("</body>"));
        if (!folder.isValid() || !bw_test::write_file(folder.filePath(name), page.toUtf8()))
            return QJsonObject();
        const QRegularExpressionMatch found = QRegularExpression(QStringLiteral("<pre id=\"bw_seen\">([^<]*)</pre>"))
                                                  .match(bw_test_browser::dump_dom(QUrl::fromLocalFile(folder.filePath(name)).toString()));
        const QJsonObject object = QJsonDocument::fromJson(bw_bwml::from_html_text(found.captured(1)).toUtf8()).object();
        if (object.isEmpty())
            qWarning("%s: %s", qPrintable(name), qPrintable(found.captured(1)));
        return object;
    };

    const QHash<QString, QByteArray> preview = build(QStringLiteral("2"), first_style());
    const QHash<QString, QByteArray> exported = build(QStringLiteral("7"), first_style());
    for (const auto &[files, name] : {std::pair{&preview, QStringLiteral("control.html")},
                                      std::pair{&preview, QStringLiteral("control_preview.html")},
                                      std::pair{&exported, QStringLiteral("control.html")}}) {
        QVERIFY2(files->contains(name), qPrintable(name));
        const QJsonObject seen = seen_in(*files, name);
        QVERIFY2(!seen.isEmpty(), qPrintable(name));
        QCOMPARE(seen.value(QStringLiteral("title")).toString(), QStringLiteral("Every kind"));
        const QJsonObject texts = seen.value(QStringLiteral("texts")).toObject();
        for (const QString &key : script_keys) {
            QVERIFY2(texts.value(key).toString() == text + QLatin1Char(' ') + key,
                     qPrintable(name + QLatin1Char(' ') + key + QStringLiteral(": ") + texts.value(key).toString()));
        }
        const QJsonArray menu = seen.value(QStringLiteral("menu")).toArray();
        QCOMPARE(menu.size(), menu_keys.size() + 1);
        // An option shows its text's white space as one space.
        for (int i = 0; i < menu_keys.size(); ++i)
            QCOMPARE(menu.at(i).toString(), QString(text + QLatin1Char(' ') + menu_keys.at(i)).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        QCOMPARE(menu.last().toString(), text + QStringLiteral(" unrated"));
        if (files != &exported)
            continue;
        const QJsonObject results = seen.value(QStringLiteral("results")).toObject();
        const QList<QPair<QString, QString>> fields{{"out_of", "out_of"}, {"with_text", "with"}, {"as_min", "as_min"},
                                                    {"score_text", "score_text"}, {"percent_text", "percent_text"},
                                                    {"created_text", "created_text"}, {"ended_text", "ended_text"},
                                                    {"max_text", "maximum"}, {"min_text", "minimum"}, {"finished", "finished"}};
        for (const auto &[field, key] : fields)
            QCOMPARE(results.value(field).toString(), text + QLatin1Char(' ') + key);
        QCOMPARE(results.value(QStringLiteral("months")).toArray().at(11).toString(), text);
        QCOMPARE(results.value(QStringLiteral("days")).toArray().at(6).toString(), text);
    }
}

void test_exam_in_browser::try_again_gives_a_second_try_data()
{
    styles_table("wipe", "answers kept", "answers cleared");
}

// Eight screens, the first answered right and the second wrong: the pass rule
// offers a second try. The results page says so in the shipped words, lists
// the screens to try again by their places, and its button takes the
// candidate to those screens only, the first try's answers kept unless the
// exam clears them; the second try's score counts every screen.
void test_exam_in_browser::try_again_gives_a_second_try()
{
    QFETCH(QString, style);
    QFETCH(bool, wipe);
    const int screens = 8;
    QStringList records;
    QStringList ids;
    for (int k = 0; k < screens; ++k) {
        ids << QStringLiteral("f%1").arg(k);
        records << bw_test_objects::screen(ids.last(), 0,
                                           object(k + 1, 8, box(40, 40, 200, 24) + "<field_type>0</field_type>" + answers({"Paris", "100"})),
                                           QStringLiteral("<maximum_score>100</maximum_score>"));
    }
    const QString content = QStringLiteral(
        "<name>Fields</name><bwid>K1</bwid><screen_list>%1</screen_list>"
        "<pass_rules><rule_list>r1</rule_list><r1><cat>0</cat><rule_type>0</rule_type><comp>0</comp><num>90</num><level>0</level>"
        "<text></text><try_again>1</try_again></r1></pass_rules><options_and_buttons><finish_button>1</finish_button>"
        "<show_overall_score>0</show_overall_score><results_template>1</results_template><try_again_wipe>%2</try_again_wipe>"
        "</options_and_buttons>").arg(ids.join(QLatin1Char(',')), wipe ? QStringLiteral("1") : QStringLiteral("0"));
    exam_preview preview(specification, build_content(QStringLiteral("2"), style, records, content, shipped_database()),
                         QStringLiteral("<name>Fields</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    const auto type_into = [&](int n, const QString &text) {
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(n)), where(browser));
        click(browser, QStringLiteral("answer_rect(%1)").arg(n));
        QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(%1)) == 0").arg(n)));
        browser.type(text);
        QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[%1][0] == %2").arg(n).arg(script_text(text))));
    };
    type_into(0, QStringLiteral("Paris"));
    click(browser, QLatin1String(forward_button));
    type_into(1, QStringLiteral("Rome"));
    finish_by_clicks(browser, preview, 2);
    QCOMPARE(preview.exam_status(), 2);
    QCOMPARE(preview.final_result(QStringLiteral("total")), QStringLiteral("1.00"));

    // The offer in the shipped words, and the screens it names.
    const bw_string shipped(specification);
    const char *const block = "document.querySelector('.bw_try_again')";
    QVERIFY2(wait_js(browser, QLatin1String(block) + QStringLiteral(" != null")), where(browser));
    const QString text = QStringLiteral("%1.querySelector('%2').innerText.trim()");
    QCOMPARE(js(browser, text.arg(QLatin1String(block), QStringLiteral("h2"))).toString(),
             shipped.get_string(QStringLiteral("ob_results_text.try_again_title")));
    QCOMPARE(js(browser, text.arg(QLatin1String(block), QStringLiteral("p"))).toString(),
             shipped.get_string(QStringLiteral("ob_results_text.try_again_text")));
    QStringList offered;
    for (int k = 2; k <= screens; ++k)
        offered << QStringLiteral("Screen %1").arg(k);
    QCOMPARE(js(browser, text.arg(QLatin1String(block), QStringLiteral("p:nth-of-type(2)"))).toString(), offered.join(QStringLiteral(", ")));
    QCOMPARE(js(browser, text.arg(QLatin1String(block), QStringLiteral("button[type=submit]"))).toString(),
             shipped.get_string(QStringLiteral("ob_results_text.try_again_button_text")));
    QCOMPARE(js(browser, QStringLiteral("a11y(document).join('; ')")).toString(), QString());
    // An exam without categories has no table of them, not even its head.
    QCOMPARE(js(browser, QStringLiteral("document.querySelectorAll('table, th').length")).toInt(), 0);
    picture(browser, QStringLiteral("try_again_offered_") + QDir(style).dirName());

    // Scrolled to, as the candidate does, and pressed: the second try offers those screens, in that order.
    click(browser, QStringLiteral("(function (b) { b.scrollIntoView({block: 'center'}); var q = b.getBoundingClientRect();"
                                  " return {x: q.left, y: q.top, w: q.width, h: q.height}; })(%1)")
                       .arg(QLatin1String(block) + QStringLiteral(".querySelector('button[type=submit]')")));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    QCOMPARE(js(browser, QStringLiteral("JSON.stringify(window.bw_attempt.try_again)")).toString(), QStringLiteral("[1,2,3,4,5,6,7]"));
    // The first try's answers, the screens tried again cleared where the exam says so.
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(),
             wipe ? QStringLiteral("[[\"Paris\"],[\"\"],[\"\"],[\"\"],[\"\"],[\"\"],[\"\"],[\"\"]]")
                  : QStringLiteral("[[\"Paris\"],[\"Rome\"],[\"\"],[\"\"],[\"\"],[\"\"],[\"\"],[\"\"]]"));
    for (int n = 1; n < screens; ++n) {
        if (n > 1 || wipe)
            type_into(n, QStringLiteral("Paris"));
        else
            QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
        const bool last = n == screens - 1;
        QCOMPARE(js(browser, QStringLiteral("control.document.getElementById('bw_forward').style.visibility")).toString(),
                 last ? QStringLiteral("hidden") : QStringLiteral("visible"));
        if (!last)
            click(browser, QLatin1String(forward_button));
    }
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    // The second score counts every screen: the one passed at first, and those tried again.
    const QString total = wipe ? QStringLiteral("8.00") : QStringLiteral("7.00");
    QCOMPARE(preview.final_result(QStringLiteral("total")), total);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null && document.querySelector('.bw_total').innerText.indexOf('%1') >= 0").arg(total)),
             where(browser));
    QVERIFY(js(browser, QLatin1String(block) + QStringLiteral(" == null")).toBool());
    picture(browser, QStringLiteral("try_again_taken_") + QDir(style).dirName());
}

// An author's words that read like the pages' own placeholders, the
// script's names or a script comment stay the author's words, whatever stage
// of the page fills in after them: in the exam's name and id, a screen's
// name, a text, a menu's option and the answer a field takes, on the screens
// and on the results page.
void test_exam_in_browser::author_words_are_never_filled_in()
{
    const QString words = QStringLiteral("__width__ __text__ __screen_number_list__ __title__ __g_options__ "
                                         "__not_started__ bw_position g_element_type a//b _x_ __selected__ __num__ __score_1__");
    const QString linked = QStringLiteral("<text_link>%1</text_link>").arg(object_id(1));
    QString screen = bw_test_objects::screen(
        QStringLiteral("w0"), 0,
        object(1, 1, box(40, 10, 300, 40) + QStringLiteral("<bwml>0<bws>0<bws>") + bw_bwml::stored_run(words) + QStringLiteral("</bwml>"))
            + object(2, 7, box(40, 60, 300, 24) + linked + answers({words, "100", "b", "0"}))
            + object(3, 8, box(40, 120, 300, 24) + linked + "<field_type>0</field_type>" + answers({words, "100"})),
        QStringLiteral("<maximum_score>200</maximum_score>"));
    screen.replace(QStringLiteral("<screen_id>S-w0</screen_id>"), QStringLiteral("<screen_id>") + words + QStringLiteral("</screen_id>"));
    const QString name = QStringLiteral("<name>") + words + QStringLiteral("</name><bwid>K1</bwid>");
    const QString content = name + QStringLiteral("<cuid>") + words + QStringLiteral("</cuid><screen_list>w0</screen_list>"
                                                                    "<options_and_buttons><finish_button>1</finish_button><mark_button>1</mark_button>"
                                                                    "<results_template>1</results_template></options_and_buttons>");
    const QHash<QString, QByteArray> files = build_content(QStringLiteral("2"), first_style(), {screen}, content, shipped_database());
    exam_preview preview(specification, files, name, QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));

    const QString shown = QStringLiteral("(function () { var doc = screen_doc(); return JSON.stringify(["
                                         "document.title, control.document.title, doc.title.split(' - ')[0],"
                                         "doc.getElementById('%1').innerText.trim(), doc.querySelector('.screen_reference').innerText,"
                                         "doc.getElementById(answer(0)).options[1].text]); })()")
                              .arg(bw_test_objects::published(1));
    QCOMPARE(js(browser, shown).toString(),
             QString::fromUtf8(QJsonDocument(QJsonArray{words, words, words, words, words, words})
                                   .toJson(QJsonDocument::Compact)));
    picture(browser, QStringLiteral("author_words"));

    // The field takes the words as its answer: typed, they are marked right.
    click(browser, QStringLiteral("answer_rect(0, '')"));
    QVERIFY(tab_to(browser, QStringLiteral("screen/") + js(browser, QStringLiteral("last_answer(0)")).toString()));
    browser.type(words);
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][1] == %1").arg(script_text(words))));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
    QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById(last_answer(0) + '_tick').style.visibility == 'visible'")));

    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('h1') != null && document.querySelector('.bw_total') != null")), where(browser));
    QCOMPARE(preview.final_result(QStringLiteral("total")), QStringLiteral("1.00"));
    const QString results = js(browser, QStringLiteral("document.body.innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString();
    QCOMPARE(js(browser, QStringLiteral("document.querySelector('h1').innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString(), words);
    QVERIFY2(results.count(words) >= 3, qPrintable(results));

    // An export opened from disk makes its results page in the page itself:
    // the typed words stay as typed there too.
    QTemporaryDir folder;
    QVERIFY(write_pages(build_content(QStringLiteral("7"), first_style(), {screen}, content, shipped_database()), folder));
    bw_test_browser::driven_browser reader;
    QVERIFY(reader.open(820, 700));
    reader.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    // The screen has told the bar it is ready: what is typed there now is its answer.
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("document.readyState == 'complete' && bw_ready_page == 'q0.html'")));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("(function (f) { if (f) f.focus(); return !!f && document.activeElement == f; })"
                                                           "(document.querySelector('.bw_field'))")));
    reader.type(words);
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("g_screen_user_answers[0][1] == %1").arg(script_text(words))));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("bw_confirm = function () { return true; }, bw_finish(), true")));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.getElementById('bw_results')")));
    const QString exported = reader.eval_in_frame(QStringLiteral("screen"), QStringLiteral("document.body.innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString();
    // The field's line: its text area's words, then the answer typed.
    QVERIFY2(exported.contains(words + QLatin1Char(' ') + words), qPrintable(exported));
}

void test_exam_in_browser::author_text_stays_text_data()
{
    styles_table();
}

void test_exam_in_browser::accessible_in_every_style_data()
{
    styles_table();
}

// Hostile text in every field an author fills reads back as the author typed
// it, on the screens and on the results page, and runs nowhere.
void test_exam_in_browser::author_text_stays_text()
{
    QFETCH(QString, style);
    const QHash<QString, QByteArray> files = build_content(QStringLiteral("2"), style, hostile_screens(), hostile_content());
    QVERIFY(files.contains(QStringLiteral("control.html")));
    exam_preview preview(specification, files, QStringLiteral("<name>") + hostile("name") + QStringLiteral("</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    const QString no_markup = QStringLiteral("[document, control.document, screen_doc()].every(function (d) { return !d.querySelector('img[src=\"x\"]'); })");
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    QCOMPARE(js(browser, QStringLiteral("document.title")).toString(), hostile("name"));
    QCOMPARE(js(browser, QStringLiteral("control.document.title")).toString(), hostile("name"));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById('%1').innerText.trim()").arg(bw_test_objects::published(1))).toString(),
             hostile("screen"));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById(answer(0)).options[1].text")).toString(), hostile("option"));
    QVERIFY(js(browser, no_markup).toBool());

    QVERIFY(tab_to(browser, QStringLiteral("screen/") + js(browser, QStringLiteral("answer(0)")).toString()));
    browser.key(QStringLiteral("ArrowDown"));
    click(browser, QStringLiteral("rect('screen', screen_doc().getElementById(last_answer(0)))"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + last_answer(0)) == 0")));
    browser.type(hostile("answer"));
    QVERIFY2(wait_js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers[0]) == JSON.stringify([1, %1])").arg(script_text(hostile("answer")))),
             qPrintable(js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers[0])")).toString()));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById(answer(1)).innerText.trim()")).toString(), hostile("label"));
    QVERIFY(js(browser, no_markup).toBool());
    const QJsonObject from = js(browser, QStringLiteral("answer_rect(1)")).toObject();
    const QJsonObject to = js(browser, QStringLiteral("target_point(1)")).toObject();
    browser.drag(from.value("x").toDouble() + 5, from.value("y").toDouble() + 5, to.value("x").toDouble(), to.value("y").toDouble());
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[1][0] == 0")));

    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.getElementById('bw_level') != null")), where(browser));
    QTRY_VERIFY(preview.scored());
    // The typed answer is the author's, character for character: full marks.
    QCOMPARE(preview.run_data(QStringLiteral("screen_scores")), QStringLiteral("[[200,0,200],[100,0,100]]"));
    QCOMPARE(preview.final_result(QStringLiteral("total")), QStringLiteral("3.00"));
    // Set apart from the words around them by marks that are not shown.
    QCOMPARE(js(browser, QStringLiteral("document.title.replace(/[\\u2066-\\u2069]/g, '')")).toString(), hostile("name"));
    const QString shown = js(browser, QStringLiteral("document.body.innerText")).toString();
    for (const char *field : {"screen", "option", "answer", "box", "label", "category", "cattext", "level", "note"})
        QVERIFY2(shown.contains(hostile(field)), qPrintable(QLatin1String(field) + QStringLiteral(": ") + shown));
    QVERIFY2(!js(browser, QStringLiteral("!!document.querySelector('img[src=\"x\"]')")).toBool(), where(browser));
    QVERIFY2(browser.dialogs.isEmpty(), qPrintable(browser.dialogs.join(QLatin1Char(','))));

    // An export opened from disk works its result out in the page: the pass
    // level's name is text there too.
    QTemporaryDir folder;
    QVERIFY(write_pages(build_content(QStringLiteral("7"), style, hostile_screens(), hostile_content()), folder));
    bw_test_browser::driven_browser reader;
    QVERIFY(reader.open(820, 700));
    reader.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.getElementById('screen')")));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("document.readyState == 'complete'")));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("bw_confirm = function () { return true; }, bw_finish(), true")));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.getElementById('bw_results')")));
    const QString exported = reader.eval_in_frame(QStringLiteral("screen"), QStringLiteral("document.body.innerText")).toString();
    QVERIFY2(exported.contains(hostile("level")), qPrintable(exported));
    QVERIFY(!reader.eval_in_frame(QStringLiteral("screen"), QStringLiteral("!!document.querySelector('img[src=\"x\"]')")).toBool());
    QVERIFY2(reader.dialogs.isEmpty(), qPrintable(reader.dialogs.join(QLatin1Char(','))));
}

// The exam served with its question before the finish worded so, opened in
// a laptop's window, and Finish clicked: the question is open, any asked
// before it (the ratings not all given) answered yes.
std::unique_ptr<exam_preview> test_exam_in_browser::asked_to_finish(bw_test_browser::driven_browser &browser, const QString &question)
{
    bw_string texts(specification);
    texts.set(QStringLiteral("publish.finished_question"), question);
    const QString shipped = std::exchange(specification, texts.text);
    auto preview = std::make_unique<exam_preview>(specification, build(QStringLiteral("2"), first_style()),
                                                  QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                                                  QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    specification = shipped;
    if (!preview->listening() || !browser.open(820, 700))
        return nullptr;
    browser.go(preview->address());
    if (!wait_js(browser, QStringLiteral("loaded('q0.html')")))
        return nullptr;
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
    const QString text = QStringLiteral("control.document.getElementById('bw_dialog_text')");
    const QString asked = QStringLiteral("control.getComputedStyle(control.document.getElementById('bw_dialog')).display != 'none'");
    if (!wait_js(browser, asked))
        return nullptr;
    if (js(browser, text + QStringLiteral(".textContent")).toString() != question) {
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_dialog_ok'))"));
        if (!wait_js(browser, asked + QStringLiteral(" && ") + text + QStringLiteral(".textContent == ") + script_text(question)))
            return nullptr;
    }
    return preview;
}

// A question longer than the bar shows scrolls in its box, which the keys
// reach: Tab goes round its text and its buttons, and the arrow keys scroll
// the text; no box of the bar scrolls out of the keys' reach.
void test_exam_in_browser::a_long_question_is_read_by_the_keys()
{
    QString question;
    while (question.size() < 389)
        question += QStringLiteral("Finish the exam now? Answers not given score what an unanswered question scores. ");
    question.truncate(389);
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview = asked_to_finish(browser, question);
    QVERIFY2(preview, where(browser));
    const QString text = QStringLiteral("control.document.getElementById('bw_dialog_text')");
    // The question does not fit: it scrolls.
    QVERIFY2(js(browser, text + QStringLiteral(".scrollHeight > ") + text + QStringLiteral(".clientHeight")).toBool(),
             qPrintable(js(browser, text + QStringLiteral(".scrollHeight + ' ' + ") + text + QStringLiteral(".clientHeight")).toString()));
    QCOMPARE(js(browser, QStringLiteral("a11y(control.document).join('; ')")).toString(), QString());
    // Tab and Shift+Tab go round the question's text and its two buttons.
    QStringList passed;
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_dialog_text"), &passed));
    QVERIFY2(passed.size() <= 3, qPrintable(passed.join(QLatin1Char(' '))));
    browser.key(QStringLiteral("Tab"), true);
    QVERIFY(js(browser, QStringLiteral("focused()")).toString().startsWith(QLatin1String("control/bw_dialog_cancel")));
    browser.key(QStringLiteral("Tab"));
    QVERIFY(js(browser, QStringLiteral("focused()")).toString().startsWith(QLatin1String("control/bw_dialog_text")));
    // The arrow keys scroll it to its end.
    for (int i = 0; i < 20; ++i)
        browser.key(QStringLiteral("ArrowDown"));
    QVERIFY(wait_js(browser, text + QStringLiteral(".scrollTop > 0")));
    QVERIFY(wait_js(browser, QStringLiteral("Math.ceil(") + text + QStringLiteral(".scrollTop + ") + text + QStringLiteral(".clientHeight) >= ")
                                 + text + QStringLiteral(".scrollHeight")));
    browser.key(QStringLiteral("Escape"));
    QVERIFY(wait_js(browser, QStringLiteral("control.getComputedStyle(control.document.getElementById('bw_dialog')).display == 'none'")));
    QVERIFY(preview->exam_status() < 2);
}

// A question that fits its box when asked and scrolls once the window
// narrows (to the reflow width of 320 pixels) takes a stop of the keys then,
// and gives it up once the window is wide again and the keys are elsewhere.
void test_exam_in_browser::a_question_that_comes_to_scroll_is_read_by_the_keys()
{
    const QString question = QStringLiteral("Finish the exam now? Answers not given score what an unanswered question scores, "
                                            "and the attempt cannot be taken up again.");
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview = asked_to_finish(browser, question);
    QVERIFY2(preview, where(browser));
    const QString text = QStringLiteral("control.document.getElementById('bw_dialog_text')");
    const QString scrolls = text + QStringLiteral(".scrollHeight > ") + text + QStringLiteral(".clientHeight");
    const QString stop = text + QStringLiteral(".getAttribute('tabindex')");
    QVERIFY(!js(browser, scrolls).toBool());
    QCOMPARE(js(browser, stop), QJsonValue(QJsonValue::Null));
    browser.size(320, 700);
    QVERIFY2(wait_js(browser, scrolls + QStringLiteral(" && ") + stop + QStringLiteral(" == '0'")),
             qPrintable(js(browser, text + ".scrollHeight + ' ' + " + text + ".clientHeight + ' ' + " + stop).toString()));
    QCOMPARE(js(browser, QStringLiteral("a11y(control.document).join('; ')")).toString(), QString());
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_dialog_text")));
    for (int i = 0; i < 20; ++i)
        browser.key(QStringLiteral("ArrowDown"));
    QVERIFY(wait_js(browser, text + QStringLiteral(".scrollTop > 0")));
    // Wide again, with the keys on OK: the question fits, and takes no stop.
    browser.key(QStringLiteral("Tab"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('control/bw_dialog_ok') == 0")));
    browser.size(820, 700);
    QVERIFY(wait_js(browser, QStringLiteral("!(") + scrolls + QStringLiteral(") && ") + stop + QStringLiteral(" == null")));
}

// The built exam of one screen, its first answer chosen and the attempt
// finished, in a laptop's window: in the preview by the candidate's clicks,
// its results page the window's; exported, from disk, by the exam's own
// script, its results page in the screen frame.
bool test_exam_in_browser::finished_to_results(bw_test_browser::driven_browser &browser, bool exported,
                                               const QHash<QString, QByteArray> &files, const QString &name,
                                               std::unique_ptr<exam_preview> &preview, const QTemporaryDir &folder)
{
    if (!browser.open(820, 700))
        return false;
    if (exported) {
        if (!write_pages(files, folder))
            return false;
        browser.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
        return wait_in_frame(browser, "control", QStringLiteral("document.readyState == 'complete' && bw_ready_page == 'q0.html'"))
               && wait_in_frame(browser, "control",
                                QStringLiteral("g_screen_user_answers[0][0] = 1, bw_confirm = function () { return true; }, bw_finish(), true"))
               && wait_in_frame(browser, "screen", QStringLiteral("!!document.getElementById('bw_lines')"));
    }
    preview = std::make_unique<exam_preview>(specification, files, QStringLiteral("<name>") + name + QStringLiteral("</name><bwid>K1</bwid>"),
                                             QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    if (!preview->listening())
        return false;
    browser.go(preview->address());
    if (!wait_js(browser, QStringLiteral("loaded('q0.html')")))
        return false;
    click(browser, QStringLiteral("answer_rect(0)"));
    if (!wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")))
        return false;
    finish_by_clicks(browser, *preview);
    return wait_js(browser, QStringLiteral("document.getElementById('bw_lines') != null"));
}

void test_exam_in_browser::hostile_texts_in_a_template_s_places_run_nothing_data()
{
    QTest::addColumn<bool>("exported");
    QTest::newRow("the preview's results page") << false;
    QTest::newRow("the export's results page") << true;
}

// An author's own results template may put a text anywhere: in a link, a
// picture's address, a style, an attribute of no quotes, an event handler.
// The exam's name, a pass level's description, an interface word and an
// answer's words, each written as a script's or another host's address,
// reach the results page as their places take them: no link runs a script,
// nothing is loaded from another host, and each shows as text where text
// stands.
void test_exam_in_browser::hostile_texts_in_a_template_s_places_run_nothing()
{
    QFETCH(bool, exported);
    page_server other({{QStringLiteral("x.png"), QByteArray("x")}});
    const QString far = other.address() + QStringLiteral("x.png");
    const QString name = QStringLiteral("javascript:window.bw_owned='name'");
    const QString level = QStringLiteral("javascript:window.bw_owned='level'");
    const QString words = QStringLiteral("javascript:window.bw_owned='words'");
    const QString shipped = specification;
    const auto restore = qScopeGuard([&] { specification = shipped; });
    bw_string texts(shipped);
    texts.set(QStringLiteral("ob_results_text.out_of"), QStringLiteral("url(") + far + QStringLiteral(")"));
    specification = texts.text;
    const QString linked = QStringLiteral("<text_link>%1</text_link>").arg(object_id(1));
    const QStringList screens{bw_test_objects::screen(
        QStringLiteral("a0"), 0,
        object(1, 1, box(40, 10, 300, 20) + QStringLiteral("<bwml>0<bws>0<bws>") + bw_bwml::stored_run(words) + QStringLiteral("</bwml>"))
            + object(2, 4, box(40, 60, 80, 40) + linked + QStringLiteral("<mark_if_selected>100</mark_if_selected>"))
            + object(3, 1, box(40, 120, 300, 20) + QStringLiteral("<bwml>0<bws>0<bws>") + bw_bwml::stored_run(far) + QStringLiteral("</bwml>"))
            + object(4, 4, box(40, 160, 80, 40) + QStringLiteral("<text_link>%1</text_link>").arg(object_id(3))),
        QStringLiteral("<maximum_score>100</maximum_score>"))};
    const QString content =
        QStringLiteral("<name>") + name + QStringLiteral("</name><bwid>K1</bwid><screen_list>a0</screen_list>"
        "<pass_rules><rule_list>r1</rule_list><r1><cat>0</cat><rule_type>0</rule_type><comp>3</comp><num>0</num><level>1</level></r1>"
        "</pass_rules><pass_category><level_1><result_description>") + level + QStringLiteral("</result_description></level_1></pass_category>"
        "<options_and_buttons><finish_button>1</finish_button><show_overall_score>0</show_overall_score><custom_results_template>"
        "<bw_main_page><html lang=\"en\"><head><title>__title__</title><style>#bw_styled2 { background-image: __out_of__ }</style></head>"
        "<body><main><h1 id=\"bw_name\">__title__</h1><p id=\"bw_level\" title=__result_description__>__result_description__</p>"
        "<a id=\"bw_to_name\" href=\"__title__\">n</a> <a id=\"bw_to_level\" href='__result_description__'>l</a>"
        " <a id=\"bw_to_word\" href=__out_of__>w</a> <img id=\"bw_far\" alt=\"\" src=\"__out_of__\">"
        "<p id=\"bw_styled\" style=\"background-image: __out_of__; color: __title__\" onclick=\"__title__\">s</p>"
        "<p id=\"bw_styled2\">s</p><div id=\"bw_lines\">__results_text__</div></main></body></html></bw_main_page>"
        "<select_button><p class=\"bw_line\"><a class=\"bw_to_text\" href=\"__text__\">__num__</a> <img alt=\"\" src=\"__text__\">"
        " <span style=\"background-image: __text__\" title=\"__selected___num____\">__text__</span> __score___num____</p></select_button>"
        "</custom_results_template></options_and_buttons>");
    const QHash<QString, QByteArray> files = build_content(exported ? QStringLiteral("7") : QStringLiteral("2"), first_style(), screens, content);
    QVERIFY(files.contains(QStringLiteral("control.html")));

    bw_test_browser::driven_browser browser;
    std::unique_ptr<exam_preview> preview;
    QTemporaryDir folder;
    QVERIFY2(finished_to_results(browser, exported, files, name, preview, folder), where(browser));
    // Where the results page stands: the preview's window, or the export's screen frame.
    const auto results = [&](const QString &expression) {
        return exported ? browser.eval_in_frame(QStringLiteral("screen"), expression) : browser.eval(expression);
    };
    const QString bare = QStringLiteral(".replace(/[\\u2066-\\u2069]/g, '')");
    // Text where text stands.
    QCOMPARE(results(QStringLiteral("document.getElementById('bw_name').textContent") + bare).toString(), name);
    QCOMPARE(results(QStringLiteral("document.getElementById('bw_level').textContent") + bare).toString(), level);
    QVERIFY2(results(QStringLiteral("document.getElementById('bw_lines').textContent") + bare).toString().contains(words),
             qPrintable(results(QStringLiteral("document.getElementById('bw_lines').innerHTML")).toString()));
    // No link of the page runs a script, no handler holds one, and nothing comes from another host.
    QCOMPARE(results(QStringLiteral("Array.prototype.filter.call(document.links, function (a) { return a.protocol == 'javascript:'; }).length")).toInt(), 0);
    QCOMPARE(results(QStringLiteral("document.querySelectorAll('a').length")).toInt(), 5);
    QCOMPARE(results(QStringLiteral("document.getElementById('bw_styled').getAttribute('onclick')")).toString(), QString());
    QCOMPARE(results(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('*'), function (e) {"
                                    "  return getComputedStyle(e).backgroundImage != 'none'; }).length")).toInt(), 0);
    QCOMPARE(results(QStringLiteral("Array.prototype.filter.call(document.images, function (i) { return i.src.indexOf(%1) >= 0; }).length")
                         .arg(script_text(other.address()))).toInt(), 0);
    // A link may lead to another site; nothing else names one.
    QCOMPARE(results(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('*'), function (e) {"
                                    "  return Array.prototype.some.call(e.attributes, function (a) { return a.name != 'href' && a.value.indexOf(%1) >= 0; }); })"
                                    ".map(function (e) { return e.outerHTML.slice(0, 300); }).join(' | ')")
                         .arg(script_text(other.address()))).toString(), QString());
    // A click on every link runs nothing.
    const QJsonObject frame = exported ? browser.eval(QStringLiteral("(function (r) { return {x: r.left, y: r.top}; })"
                                                                     "(document.getElementById('screen').getBoundingClientRect())")).toObject()
                                       : QJsonObject();
    for (const char *link : {"bw_to_name", "bw_to_level", "bw_to_word"}) {
        const QJsonObject r = results(QStringLiteral("(function (r) { return {x: r.left, y: r.top, w: r.width, h: r.height}; })"
                                                     "(document.getElementById('%1').getBoundingClientRect())").arg(QLatin1String(link)))
                                  .toObject();
        QVERIFY(!r.isEmpty());
        browser.click(frame.value("x").toDouble() + r.value("x").toDouble() + 1,
                      frame.value("y").toDouble() + r.value("y").toDouble() + r.value("h").toDouble() / 2);
        browser.pause(200);
        QVERIFY(!browser.eval(QStringLiteral("!!window.bw_owned")).toBool());
        QVERIFY(!results(QStringLiteral("!!window.bw_owned")).toBool());
    }
    QVERIFY2(browser.dialogs.isEmpty(), qPrintable(browser.dialogs.join(QLatin1Char(','))));
}

void test_exam_in_browser::every_place_of_a_template_runs_and_fetches_nothing_data()
{
    QTest::addColumn<bool>("exported");
    QTest::newRow("the preview's results page") << false;
    QTest::newRow("the export's results page") << true;
}

// Every place of an author's own results template where the template's own
// text around a value decides what it becomes, in one page: an address the
// template begins as a script's (plainly, by a character reference, with a
// tab), one the value begins with a scheme the text after it ends, a query,
// a page's address, a picture's after a leading "/", a drawing's animated
// links and picture, a drawing's script's address, a "<" right before a
// word, and scripts whose ends are not where a careless reader sees them.
// The exam's name, an answer's words and the interface's words fill them,
// by the build program, the preview and the exported exam: nothing runs, at
// load or on a click of every link, and nothing is fetched from another host.
void test_exam_in_browser::every_place_of_a_template_runs_and_fetches_nothing()
{
    QFETCH(bool, exported);
    page_server other({{QStringLiteral("started.png"), QByteArray("x")}, {QStringLiteral("ended.js"), QByteArray("alert('ended')")},
                       {QStringLiteral("probe.png"), QByteArray("x")}});
    const QString far = other.address();
    const QString host = far.mid(7).chopped(1);  // 127.0.0.1 and the port
    const QString shipped = specification;
    const auto restore = qScopeGuard([&] { specification = shipped; });
    bw_string texts(shipped);
    const QList<QPair<QString, QString>> words{
        {"out_of", "');alert('out_of');//"}, {"finished", "javascript"}, {"percent_text", "a&b=c"},
        {"with", "<img src=" + QString(far).replace(QLatin1Char(':'), QLatin1String("&colon;")) + "with.png>"}, {"as_min", "/" + host + "/as_min.png"},
        {"screen_time_text", "javascript:alert('set')"}, {"created_text", "javascript:alert('values')"},
        {"started_text", far + "started.png"}, {"ended_text", far + "ended.js"},
        {"version_text", "img src=x onerror=alert('lt')"}, {"category_text", "alert(41)"}, {"maximum", "alert(42)"}};
    for (const auto &word : words)
        texts.set(QStringLiteral("ob_results_text.") + word.first, word.second);
    specification = texts.text;
    const QString name = QStringLiteral("');alert('name');//");
    const QStringList screens{bw_test_objects::screen(
        QStringLiteral("a0"), 0,
        object(1, 1, box(40, 10, 300, 20) + QStringLiteral("<bwml>0<bws>0<bws>") + bw_bwml::stored_run(QStringLiteral("');alert('words');//"))
                         + QStringLiteral("</bwml>"))
            + object(2, 4, box(40, 60, 80, 40) + QStringLiteral("<text_link>%1</text_link><mark_if_selected>100</mark_if_selected>").arg(object_id(1))),
        QStringLiteral("<maximum_score>100</maximum_score>"))};
    const QString page = QStringLiteral(R"bw(<html lang="en"><head><title>__title__</title></head><body><main><h1>Results</h1>
<iframe name="bw_sink" title="sink"></iframe>
<p><a class="bw_try" target="bw_sink" href="javascript:void('__title__')">name</a>
 <a class="bw_try" target="bw_sink" href="javascript:void('__out_of__')">word</a>
 <a class="bw_try" target="bw_sink" href="&#106;avascript:void('__out_of__')">by a reference</a>
 <a class="bw_try" target="bw_sink" href=" java&Tab;script:void('__out_of__')">by a tab</a>
 <a class="bw_try" target="bw_sink" href="__finished__:alert('after')">with the text after</a>
 <a class="bw_try" target="bw_sink" id="bw_query" href="page.html?w=__percent_text__&amp;n=1">in a query</a></p>
<iframe title="a page" src="data:text/html,__with__"></iframe><img alt="" src="/__as_min__">
<svg width="400" height="40"><a class="bw_try" target="bw_sink" href="#top"><set to="__screen_time_text__" attributeName="href"/><text x="5" y="20">set</text></a>
<a class="bw_try" target="bw_sink" href="#top"><animate attributeName="href" values="__created_text__;#top" dur="1000s"/><text x="80" y="20">values</text></a>
<image x="200" width="10" height="10"><set attributeName="href" to="__started_text__"/></image><script href="__ended_text__"></script></svg>
<p id="bw_lt"><__version_text__ x</p>
<script>/*</)bw") + QChar(0x17f) + QStringLiteral(R"bw(cript>*/ __category_text__ </script>
<script><!--<script>
//</script>
__maximum__
-->
</script>
<div id="bw_lines">__results_text__</div></main></body></html>)bw");
    const QString content =
        QStringLiteral("<name>") + name + QStringLiteral("</name><bwid>K1</bwid><screen_list>a0</screen_list><options_and_buttons>"
        "<finish_button>1</finish_button><show_overall_score>0</show_overall_score><custom_results_template><bw_main_page>") + page
        + QStringLiteral("</bw_main_page><select_button><p><a class=\"bw_try\" target=\"bw_sink\" href=\"javascript:void('__text__')\">"
                         "__num__</a> __selected___num____</p></select_button></custom_results_template></options_and_buttons>");
    const QHash<QString, QByteArray> files = build_content(exported ? QStringLiteral("7") : QStringLiteral("2"), first_style(), screens, content);
    QVERIFY(files.contains(QStringLiteral("control.html")));

    bw_test_browser::driven_browser browser;
    std::unique_ptr<exam_preview> preview;
    QTemporaryDir folder;
    QVERIFY2(finished_to_results(browser, exported, files, name, preview, folder), where(browser));
    // Where the results page stands: the preview's window, or the export's screen frame.
    const auto results = [&](const QString &expression) {
        return exported ? browser.eval_in_frame(QStringLiteral("screen"), expression) : browser.eval(expression);
    };
    const auto wait_results = [&](const QString &expression) {
        return exported ? wait_in_frame(browser, "screen", expression) : browser.wait_for(expression);
    };
    // The page drawn, its pictures come or failed, its drawing's time begun;
    // then a picture of the other host asked for last has come there.
    QVERIFY(wait_results(QStringLiteral("!!document.getElementById('bw_lines') && document.readyState == 'complete'"
                                        " && Array.prototype.every.call(document.images, function (i) { return i.complete; })"
                                        " && document.querySelector('svg').getCurrentTime() > 0")));
    results(QStringLiteral("(new Image()).src = %1, true").arg(script_text(far + QStringLiteral("probe.png"))));
    QTRY_VERIFY_WITH_TIMEOUT(other.asked.contains(QStringLiteral("/probe.png")), bw_test_browser::run_limit_ms);

    // No link, animated or not, holds a value's script (the template's own
    // "javascript:void('')" is the author's), and no attribute names the other host.
    QCOMPARE(results(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('a'), function (a) {"
                                    "  var h = typeof a.href == 'string' ? a.href : a.href.animVal;"
                                    "  try { return new URL(h, document.baseURI).protocol == 'javascript:' && decodeURIComponent(h).indexOf('alert') >= 0; }"
                                    "  catch (e) { return false; } })"
                                    ".map(function (a) { return a.outerHTML.slice(0, 200); }).join(' | ')")).toString(),
             QString());
    QCOMPARE(results(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('*'), function (e) {"
                                    "  return Array.prototype.some.call(e.attributes, function (a) { return a.value.indexOf(%1) >= 0; }); })"
                                    ".map(function (e) { return e.outerHTML.slice(0, 200); }).join(' | ')")
                         .arg(script_text(host))).toString(),
             QString());
    // A value in a query is one parameter's; one after "<" is text.
    QCOMPARE(results(QStringLiteral("(function (u) { return u.searchParams.get('w') + '|' + Array.from(u.searchParams.keys()).join(','); })"
                                    "(new URL(document.getElementById('bw_query').href))")).toString(),
             QStringLiteral("a&b=c|w,n"));
    QVERIFY2(results(QStringLiteral("document.getElementById('bw_lt').textContent")).toString().contains(QStringLiteral("img src=x onerror=alert('lt')")),
             qPrintable(results(QStringLiteral("document.getElementById('bw_lt').outerHTML")).toString()));

    // A click on every link, each into a new frame of the page's own origin.
    const QJsonObject frame = exported ? browser.eval(QStringLiteral("(function (f) { var r = f.getBoundingClientRect();"
                                                                     " return {x: r.left, y: r.top, s: r.width / f.offsetWidth}; })"
                                                                     "(document.getElementById('screen'))")).toObject()
                                       : QJsonObject{{"x", 0}, {"y", 0}, {"s", 1}};
    results(QStringLiteral("window.bw_clicks = 0, document.addEventListener('click', function () { window.bw_clicks++; }, true), true"));
    const int links = results(QStringLiteral("document.querySelectorAll('.bw_try').length")).toInt();
    QCOMPARE(links, 9);
    for (int k = 0; k < links; ++k) {
        // A frame the page makes, of its own origin, where a link's script would run.
        results(QStringLiteral("(function (f) { f.name = 'bw_sink'; f.title = 'sink';"
                               " document.querySelector('iframe[name=bw_sink]').replaceWith(f); return true; })(document.createElement('iframe'))"));
        QVERIFY(wait_results(QStringLiteral("(function () { try { return frames['bw_sink'].document.readyState == 'complete'; }"
                                            " catch (e) { return false; } })()")));
        const QJsonObject r = results(QStringLiteral("(function (e) { e.scrollIntoView({block: 'center'}); var r = e.getBoundingClientRect();"
                                                     " return {x: r.left, y: r.top, w: r.width, h: r.height}; })"
                                                     "(document.querySelectorAll('.bw_try')[%1])").arg(k)).toObject();
        QVERIFY(r.value("w").toDouble() > 0);
        const double s = frame.value("s").toDouble();
        browser.click(frame.value("x").toDouble() + (r.value("x").toDouble() + r.value("w").toDouble() / 2) * s,
                      frame.value("y").toDouble() + (r.value("y").toDouble() + r.value("h").toDouble() / 2) * s);
        QVERIFY(wait_results(QStringLiteral("window.bw_clicks == %1").arg(k + 1)));
    }
    // What the clicks set going has had its turn.
    results(QStringLiteral("setTimeout(function () { window.bw_turned = true; }), true"));
    QVERIFY(wait_results(QStringLiteral("window.bw_turned === true")));
    QVERIFY2(browser.dialogs.isEmpty(), qPrintable(browser.dialogs.join(QLatin1Char(','))));
    QCOMPARE(other.asked, QStringList{QStringLiteral("/probe.png")});
}

void test_exam_in_browser::a_field_scores_whatever_its_line_shows_data()
{
    QTest::addColumn<QString>("line");  // the author's results line of a field
    QTest::newRow("without its answers") << "<p class=\"bw_line\">__num__. __score___num____</p>";
    QTest::newRow("its answers in a text area, and again")
        << "<p class=\"bw_line\">__num__. <textarea><bwmu7ops__num__>__options__</bwmu7ops__num__></textarea>"
           " <bwmu7ops__num__>__options__</bwmu7ops__num__> __score___num____</p>";
}

// However an author's own results template shows a field's line, the
// preview and the export score the typed answer the same, from the exam's
// own data: the total and the line's mark, a result kept, and the answers'
// internal separator shown nowhere.
void test_exam_in_browser::a_field_scores_whatever_its_line_shows()
{
    QFETCH(QString, line);
    const QStringList screens{bw_test_objects::screen(
        QStringLiteral("f0"), 0, object(1, 8, box(40, 40, 200, 24) + "<field_type>0</field_type>" + answers({"Lyon", "50", "Paris", "150"})),
        QStringLiteral("<maximum_score>150</maximum_score>"))};
    const QString content = QStringLiteral(
        "<name>Fields</name><bwid>K1</bwid><screen_list>f0</screen_list><options_and_buttons><finish_button>1</finish_button>"
        "<show_overall_score>0</show_overall_score><custom_results_template><bw_main_page><html lang=\"en\"><body><main><h1>Fields</h1>"
        "<p id=\"bw_total\">__overall_score__ / __overall_max__</p><div id=\"bw_lines\">__results_text__</div></main></body></html>"
        "</bw_main_page><field>") + line + QStringLiteral("</field></custom_results_template></options_and_buttons>");
    const QString read = QStringLiteral("(document.getElementById('bw_total').textContent + '|' + document.getElementById('bw_lines').textContent)"
                                        ".replace(/\\s+/g, ' ').trim()");

    exam_preview preview(specification, build_content(QStringLiteral("2"), first_style(), screens, content),
                         QStringLiteral("<name>Fields</name><bwid>K1</bwid>"), QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(0)) == 0")));
    browser.type(QStringLiteral("Paris"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 'Paris'")));
    finish_by_clicks(browser, preview);
    QVERIFY2(wait_js(browser, QStringLiteral("document.getElementById('bw_lines') != null")), where(browser));
    const QString previewed = js(browser, read).toString();
    QCOMPARE(preview.final_result(QStringLiteral("total")), QStringLiteral("1.50"));

    QTemporaryDir folder;
    QVERIFY(write_pages(build_content(QStringLiteral("7"), first_style(), screens, content), folder));
    browser.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    QVERIFY(wait_in_frame(browser, "control", QStringLiteral("document.readyState == 'complete' && bw_ready_page == 'q0.html'")));
    QVERIFY(wait_in_frame(browser, "control", QStringLiteral("g_screen_user_answers[0][0] = 'Paris', bw_confirm = function () { return true; }, bw_finish(), true")));
    QVERIFY(wait_in_frame(browser, "screen", QStringLiteral("!!document.getElementById('bw_lines')")));
    const QString exported = browser.eval_in_frame(QStringLiteral("screen"), read).toString();

    QVERIFY2(previewed.startsWith(QStringLiteral("1.50 / 1.50|")), qPrintable(previewed));
    QVERIFY2(previewed.contains(QStringLiteral("1. ")) && previewed.endsWith(QStringLiteral(" 1.50")), qPrintable(previewed));
    QCOMPARE(exported.section(QLatin1Char('|'), 0, 0), previewed.section(QLatin1Char('|'), 0, 0));
    QVERIFY2(exported.endsWith(QStringLiteral(" 1.50")), qPrintable(exported));
    for (const QString &page : {previewed, exported})
        QVERIFY2(!page.contains(QStringLiteral("bwmu4chice")) && !page.contains(QStringLiteral("bwmu7ops")), qPrintable(page));
}

// The preview's results page and the exported exam's, made of the same
// shipped template, show the same things: the exam's name, the pass level,
// the total, and each answer with whether it was chosen and its mark out of
// its best, as the editor's own Preview shows it ("Selected (1.00 out of 1.00)").
void test_exam_in_browser::the_preview_and_the_export_show_the_same_results()
{
    QFile shipped(bw_test::built_program_folder() + QStringLiteral("/resources/pdb/db.bweset"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QString database = bw_test::decipher(shipped.readAll());
    const QStringList screens{bw_test_objects::screen(
        QStringLiteral("c0"), 0,
        object(1, 1, box(40, 10, 300, 20) + QStringLiteral("<bwml>0<bws>0<bws>What is 2 + 2?</bwml>"))
            + object(2, 4, box(40, 60, 80, 40) + QStringLiteral("<text_link>%1</text_link><mark_if_selected>100</mark_if_selected>").arg(object_id(3)))
            + object(3, 1, box(200, 60, 200, 20) + QStringLiteral("<bwml>0<bws>0<bws>Four</bwml>"))
            + object(4, 4, box(40, 160, 80, 40) + QStringLiteral("<text_link>%1</text_link><mark_if_selected>0</mark_if_selected>").arg(object_id(5)))
            + object(5, 1, box(200, 160, 200, 20) + QStringLiteral("<bwml>0<bws>0<bws>Five</bwml>")),
        QStringLiteral("<maximum_score>100</maximum_score><results_text_list>%1</results_text_list>").arg(object_id(1)))};
    const QString content = QStringLiteral(
        "<name>Sums</name><bwid>K1</bwid><screen_list>c0</screen_list>"
        "<pass_rules><rule_list>r1</rule_list><r1><cat>0</cat><rule_type>0</rule_type><comp>3</comp><num>50</num><level>2</level></r1>"
        "</pass_rules><pass_category><level_1><result_description>Fail</result_description><pass>0</pass></level_1>"
        "<level_2><result_description>Pass</result_description><pass>1</pass></level_2></pass_category>"
        "<options_and_buttons><finish_button>1</finish_button><show_overall_score>0</show_overall_score>"
        "<results_template>1</results_template></options_and_buttons>");
    // The lines both pages show, read as shown.
    const QString read = QStringLiteral(
        "Array.prototype.map.call(document.querySelectorAll('h1, h2, p'), function (e) {"
        "  return e.innerText.replace(/[\\u2066-\\u2069]/g, '').replace(/\\s+/g, ' ').trim(); })"
        ".filter(function (t, i, all) { return t && all.indexOf(t) == i; })");

    exam_preview preview(specification, build_content(QStringLiteral("2"), first_style(), screens, content, database),
                         QStringLiteral("<name>Sums</name><bwid>K1</bwid>"), QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY(preview.listening() && browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    finish_by_clicks(browser, preview);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")), where(browser));
    QStringList previewed;
    for (const QJsonValue &line : js(browser, read).toArray())
        previewed << line.toString();

    QTemporaryDir folder;
    QVERIFY(write_pages(build_content(QStringLiteral("7"), first_style(), screens, content, database), folder));
    bw_test_browser::driven_browser reader;
    QVERIFY(reader.open(820, 700));
    reader.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("document.readyState == 'complete' && bw_ready_page == 'q0.html'")));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("g_screen_user_answers[0][0] = 1, bw_confirm = function () { return true; }, bw_finish(), true")));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.querySelector('.bw_total')")));
    QStringList exported;
    for (const QJsonValue &line : reader.eval_in_frame(QStringLiteral("screen"), read).toArray())
        exported << line.toString();

    const QString out_of = bw_string(specification).get_string(QStringLiteral("ob_results_text.out_of"));
    const QString selected = bw_string(specification).get_string(QStringLiteral("ob_results_text.selected_bold"));
    const QString not_selected = bw_string(specification).get_string(QStringLiteral("ob_results_text.not_selected_italic"));
    for (const QString &line : {QStringLiteral("Sums"), QStringLiteral("Pass"), QStringLiteral("What is 2 + 2?"),
                                QStringLiteral("1. Four ") + selected + QStringLiteral(" (1.00 ") + out_of + QStringLiteral(" 1.00)"),
                                QStringLiteral("2. Five ") + not_selected + QStringLiteral(" (0.00 ") + out_of + QStringLiteral(" 0.00)")}) {
        QVERIFY2(previewed.contains(line), qPrintable(line + QStringLiteral(" in ") + previewed.join(QStringLiteral(" | "))));
        QVERIFY2(exported.contains(line), qPrintable(line + QStringLiteral(" in ") + exported.join(QStringLiteral(" | "))));
    }
    // The total as one line in both.
    const QStringList totals_previewed = previewed.filter(QStringLiteral("1.00 ") + out_of + QStringLiteral(" 1.00 (100.00%)"));
    QCOMPARE(totals_previewed.size(), 1);
    QCOMPARE(exported.filter(QStringLiteral("1.00 ") + out_of + QStringLiteral(" 1.00 (100.00%)")), totals_previewed);
}

// What the page sends beside the answers, a screen's time and its
// confidence rating, is shown on the results page as it came: as text,
// whatever a page of the preview's own sent there.
void test_exam_in_browser::sent_values_stay_text()
{
    const QStringList screens{bw_test_objects::screen(
        QStringLiteral("v0"), 0, object(1, 8, box(40, 40, 300, 24) + "<field_type>0</field_type>" + answers({"Paris", "100"})),
        QStringLiteral("<maximum_score>100</maximum_score>"))};
    const QString content = QStringLiteral(
        "<name>Sent</name><bwid>K1</bwid><screen_list>v0</screen_list><options_and_buttons><finish_button>1</finish_button>"
        "<show_confidence_menu>1</show_confidence_menu><show_overall_score>0</show_overall_score><custom_results_template>"
        "<bw_main_page><html><body><div id=\"bw_lines\">__results_text__</div></body></html></bw_main_page>"
        "<screen_footer><p id=\"bw_time\">__screen_time_number__</p>__all_feedback_text__</screen_footer>"
        "<confidence_template><p id=\"bw_rating\">__confidence_rating__</p></confidence_template>"
        "<field><p><bwmu7ops__num__>__options__</bwmu7ops__num__></p></field></custom_results_template></options_and_buttons>");
    exam_preview preview(specification, build_content(QStringLiteral("2"), first_style(), screens, content),
                         QStringLiteral("<name>Sent</name><bwid>K1</bwid>"), QStringLiteral("<first_name>Ann</first_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    const QString time = QStringLiteral("<img src=x onerror=top.bw_ran=1> time");
    const QString rating = QStringLiteral("<img src=x onerror=top.bw_ran=2> rating");
    // The time as it was sent, no time of this page added to it.
    QVERIFY(js(browser, QStringLiteral("(control.bw_shown_at = 0, control.g_screen_times[0] = %1, control.g_screen_confidence[0] = %2, true)")
                            .arg(script_text(time), script_text(rating)))
                .toBool());
    finish_by_clicks(browser, preview);
    QVERIFY2(wait_js(browser, QStringLiteral("document.getElementById('bw_rating') != null")), where(browser));
    const QString shown = QStringLiteral("document.getElementById('%1').textContent.replace(/[\\u2066-\\u2069]/g, '')");
    QCOMPARE(js(browser, shown.arg(QStringLiteral("bw_time"))).toString(), time);
    QCOMPARE(js(browser, shown.arg(QStringLiteral("bw_rating"))).toString(), rating);
    QVERIFY2(js(browser, QStringLiteral("!document.querySelector('img[src=\"x\"]') && top.bw_ran === undefined")).toBool(), where(browser));
}

// Keys pressed with no gap between them all reach the field and the answer.
void test_exam_in_browser::fast_typing_keeps_every_character()
{
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), first_style(), QStringLiteral("<forward_only>0</forward_only>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    const int field = 4;
    for (int k = 0; k < field; ++k) {
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(k)), where(browser));
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    }
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(field)), where(browser));
    click(browser, QStringLiteral("answer_rect(%1)").arg(field));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(%1)) == 0").arg(field)));
    const QString typed = QStringLiteral("The quick brown fox jumps over");
    QCOMPARE(typed.size(), 30);
    browser.type_keys(typed);
    const QString state = QStringLiteral("screen_doc().getElementById(answer(%1)).value + '|' + control.g_screen_user_answers[%1][0]").arg(field);
    wait_js(browser, state + QStringLiteral(" == '%1|%1'").arg(typed));
    QCOMPARE(js(browser, state).toString(), typed + QLatin1Char('|') + typed);
}

void test_exam_in_browser::an_answer_in_flight_reaches_its_screen_data()
{
    styles_table();
}

// An answer typed and the candidate moving on at once, to the next screen,
// back, by the screens menu or by marking the screen: the answer is kept on
// the screen it was typed on, and shown on no other. First as the machine
// goes, then with the answer still on its way when the move is taken.
void test_exam_in_browser::an_answer_in_flight_reaches_its_screen()
{
    QFETCH(QString, style);
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview =
        open_fields(browser,
                    QStringLiteral("<forward_only>0</forward_only><mark_button>1</mark_button><show_unfinished_menu>1</show_unfinished_menu>"
                                   "<show_ticks_and_crosses>1</show_ticks_and_crosses>"),
                    style);
    QVERIFY2(preview, where(browser));
    const auto type_into = [&browser](int k, const QString &text) {
        click(browser, QStringLiteral("answer_rect(%1)").arg(k));
        const bool in_field = wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(%1)) == 0").arg(k));
        browser.type(text);
        return in_field;
    };
    const auto field_shows = [&browser](int k) { return js(browser, QStringLiteral("screen_doc().getElementById(answer(%1)).value").arg(k)).toString(); };

    QVERIFY(type_into(0, QStringLiteral("one")));
    click(browser, QLatin1String(forward_button));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    QVERIFY(type_into(1, QStringLiteral("two")));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_back'))"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(), QStringLiteral("[[\"one\"],[\"two\"],[\"\"],[\"\"]]"));

    // Held on its way while the candidate goes forward.
    QVERIFY(js(browser, QStringLiteral("hold()")).toBool());
    QVERIFY(type_into(0, QStringLiteral("!")));
    click(browser, QLatin1String(forward_button));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html') && held('value')")), where(browser));
    js(browser, QStringLiteral("release()"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(), QStringLiteral("[[\"one!\"],[\"two\"],[\"\"],[\"\"]]"));
    QCOMPARE(field_shows(1), QStringLiteral("two"));
    // Held while the screens menu takes the candidate on.
    QVERIFY(js(browser, QStringLiteral("hold()")).toBool());
    QVERIFY(type_into(1, QStringLiteral("?")));
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_unfinished")));
    browser.key(QStringLiteral("ArrowDown"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q2.html') && held('value')")), where(browser));
    js(browser, QStringLiteral("release()"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(), QStringLiteral("[[\"one!\"],[\"two?\"],[\"\"],[\"\"]]"));
    QCOMPARE(field_shows(2), QString());
    // Held while the screen is marked: the mark is the answer's.
    QVERIFY(js(browser, QStringLiteral("hold()")).toBool());
    QVERIFY(type_into(2, QStringLiteral("Paris")));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
    QVERIFY(wait_js(browser, QStringLiteral("held_settled() || control.bw_marked[2]")));
    js(browser, QStringLiteral("release()"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(), QStringLiteral("[[\"one!\"],[\"two?\"],[\"Paris\"],[\"\"]]"));
    QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById(answer(2) + '_tick').style.visibility == 'visible'")));
    picture(browser, QDir(style).dirName() + QStringLiteral("_in_flight_marked"));
}

void test_exam_in_browser::an_answer_in_flight_ends_with_the_attempt_data()
{
    QTest::addColumn<bool>("by_time");
    QTest::newRow("finish") << false;
    QTest::newRow("time runs out") << true;
}

// An answer still on its way when the attempt ends, by Finish or by the
// time running out, is sent with the attempt.
void test_exam_in_browser::an_answer_in_flight_ends_with_the_attempt()
{
    QFETCH(bool, by_time);
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> owned =
        open_fields(browser, QStringLiteral("<forward_only>0</forward_only>") + QLatin1String(timed_options), {}, shipped_database());
    QVERIFY2(owned, where(browser));
    exam_preview &preview = *owned;
    QVERIFY2(wait_js(browser, QStringLiteral("control.bw_seconds_left > 0")), where(browser));
    QVERIFY(js(browser, QStringLiteral("hold()")).toBool());
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(0)) == 0")));
    browser.type(QStringLiteral("Paris"));
    const auto sent = [&preview] { return !preview.run_data(QStringLiteral("qalist")).isEmpty(); };
    const auto ending = [&] { return js(browser, QStringLiteral("held_settled()")).toBool() || sent(); };
    if (by_time) {
        QVERIFY(js(browser, QStringLiteral("control.bw_ends_at = control.bw_now(), true")).toBool());
        QVERIFY(bw_test::wait_until(ending, bw_test_browser::run_limit_ms));
    } else {
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
        QVERIFY(answer_questions(browser, ending));
    }
    js(browser, QStringLiteral("release()"));
    QVERIFY(bw_test::wait_until(sent, bw_test_browser::run_limit_ms));
    QVERIFY(bw_test::wait_until([&] { return preview.exam_status() == 3; }, bw_test_browser::run_limit_ms));
    QVERIFY2(preview.run_data(QStringLiteral("qalist")).startsWith(QStringLiteral("[[Paris],")),
             qPrintable(preview.run_data(QStringLiteral("qalist"))));
    QVERIFY2(wait_js(browser, QStringLiteral("document.body && document.body.innerText.indexOf('Paris') >= 0")), where(browser));
}

// Every preview has the same address: a tab opened on an earlier build of
// the exam, reloaded once it is built again, starts afresh on the new screens
// instead of putting the answers it kept onto other questions.
void test_exam_in_browser::a_kept_attempt_of_another_build_is_left()
{
    const QString options = QStringLiteral("<forward_only>0</forward_only><show_unfinished_menu>1</show_unfinished_menu>");
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview = open_fields(browser, options);
    QVERIFY2(preview, where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    browser.type(QStringLiteral("Paris"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 'Paris'")));
    const QString kept = js(browser, QStringLiteral("JSON.stringify(sessionStorage)")).toString();

    // Edited: each screen has a button before its field.
    QStringList screens;
    for (int k = 0; k < field_screen_count; ++k)
        screens << bw_test_objects::screen(QStringLiteral("f%1").arg(k), 0,
                                           object(k + 20, 4, box(40, 100, 80, 40) + "<mark_if_selected>100</mark_if_selected>")
                                               + object(k + 1, 8, box(40, 40, 200, 24) + "<field_type>0</field_type>" + answers({"Paris", "100"})),
                                           QStringLiteral("<maximum_score>100</maximum_score>"));
    const std::unique_ptr<exam_preview> edited = serve(screens, options);
    // The same tab at the same address: what it kept is there.
    bw_test_browser::driven_browser tab;
    QVERIFY(edited->listening() && tab.open(820, 700));
    const QString address = edited->address();
    QVERIFY(holds_kept(tab, address, kept));
    tab.go(address);
    QVERIFY2(wait_js(tab, QStringLiteral("loaded('q0.html')")), where(tab));
    QVERIFY(frames_settled(tab));
    QCOMPARE(js(tab, QLatin1String(all_answers)).toString(), QStringLiteral("[[0,\"\"],[0,\"\"],[0,\"\"],[0,\"\"]]"));
    QCOMPARE(js(tab, QStringLiteral("screen_doc().getElementById(last_answer(0)).value")).toString(), QString());
    QVERIFY2(!js(tab, QStringLiteral("control.document.getElementById('bw_unfinished').innerText")).toString().contains(QStringLiteral("Complete")),
             qPrintable(js(tab, QStringLiteral("control.document.getElementById('bw_unfinished').innerText")).toString()));
}

// The browser's own Back takes the screen frame to the page it showed
// before; the exam takes the candidate on to the screen it stands at, and an
// answer given on the page meanwhile is taken for no screen: a passed screen
// of an exam that only goes forward stays as it was left.
void test_exam_in_browser::history_brings_back_no_answer()
{
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview = open_fields(browser, QStringLiteral("<forward_only>1</forward_only>"));
    QVERIFY2(preview, where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    browser.type(QStringLiteral("a"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 'a'")));
    click(browser, QLatin1String(forward_button));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    QVERIFY(frames_settled(browser));
    // Held, so the page brought back stays long enough to be answered.
    QVERIFY(js(browser, QStringLiteral("hold()")).toBool());
    browser.back();
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(0)) == 0")));
    browser.type(QStringLiteral("b"));
    QVERIFY(wait_js(browser, QStringLiteral("held('value')")));
    js(browser, QStringLiteral("release()"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QLatin1String(all_answers)).toString(), QStringLiteral("[[\"a\"],[\"\"],[\"\"],[\"\"]]"));
}

// The control frame calls the screen it shows once more, as one slow to start
// does after the screen has loaded: the page stays, and a candidate already in
// its field types on there, every character reaching the answer.
void test_exam_in_browser::a_second_call_to_the_screen_shown_keeps_the_field()
{
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview = open_fields(browser, QStringLiteral("<forward_only>0</forward_only>"));
    QVERIFY2(preview, where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(0)) == 0")));
    browser.type(QStringLiteral("a"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 'a'")));
    QVERIFY(js(browser, QStringLiteral("screen_doc().defaultView.bw_first_page = true, control.bw_show(0), true")).toBool());
    QVERIFY2(wait_js(browser, QStringLiteral("control.bw_showing(0)")), where(browser));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().defaultView.bw_first_page + ' ' + focused().indexOf('screen/' + answer(0))")).toString(),
             QStringLiteral("true 0"));
    browser.type(QStringLiteral("b"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 'ab'")));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById(answer(0)).value")).toString(), QStringLiteral("ab"));
}

void test_exam_in_browser::an_older_drawing_undoes_no_input_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("by_key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("menu, arrow keys") << 3 << true << QStringLiteral("selectedIndex")
                                      << QStringList{QStringLiteral("ArrowDown"), QStringLiteral("ArrowDown")}
                                      << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    QTest::newRow("field, typed") << 4 << false << QStringLiteral("value") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                  << QStringList{QStringLiteral("a"), QStringLiteral("ab")};
}

// On a busy machine a drawing of the control frame's, made before it heard
// the candidate's input, reaches the screen after the input: the screen keeps
// showing the input, and the next input goes on from it, so what the screen
// shows and the answer the control frame holds stay one.
void test_exam_in_browser::an_older_drawing_undoes_no_input()
{
    QFETCH(int, screen);
    QFETCH(bool, by_key);
    QFETCH(QString, shown);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, answers);
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), first_style(), QStringLiteral("<forward_only>0</forward_only>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    QVERIFY(js(browser, QStringLiteral("control.bw_show(%1), true").arg(screen)).toBool());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html') && control.bw_showing(%1)").arg(screen)), where(browser));
    QVERIFY(frames_settled(browser));
    // Focused as Tab leaves it: a click would open the menu's list.
    QVERIFY(js(browser, QStringLiteral("screen_doc().getElementById(answer(%1)).focus(), true").arg(screen)).toBool());
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(%1)) == 0").arg(screen)));
    const auto give = [&](const QString &input) { by_key ? browser.key(input) : browser.type(input); };
    const QString state = QStringLiteral("String(screen_doc().getElementById(answer(%1)).%2) + '|' + control.g_screen_user_answers[%1][0]")
                              .arg(screen)
                              .arg(shown);
    const QString answer = QStringLiteral("control.g_screen_user_answers[%1][0] == '%2'").arg(screen);

    // A drawing made before the input, still on its way.
    QVERIFY(js(browser, QStringLiteral("hold_drawings() && (control.bw_draw_screen(%1), true)").arg(screen)).toBool());
    give(inputs.at(0));
    QVERIFY2(wait_js(browser, answer.arg(answers.at(0))), where(browser));
    QCOMPARE(js(browser, QStringLiteral("let_drawings_go(1)")).toInt(), 1);
    QCOMPARE(js(browser, state).toString(), answers.at(0) + QLatin1Char('|') + answers.at(0));
    // The next input, the drawing of the first still on its way.
    give(inputs.at(1));
    QVERIFY2(wait_js(browser, answer.arg(answers.at(1))), qPrintable(js(browser, state).toString()));
    js(browser, QStringLiteral("let_drawings_go()"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, state).toString(), answers.at(1) + QLatin1Char('|') + answers.at(1));
}

// An export's results, written into the screen's frame, are what that frame
// shows whatever page it loads after the end: a screen still on its way when
// the candidate finished must not take their place.
void test_exam_in_browser::export_results_stay_over_a_late_screen()
{
    QTemporaryDir folder;
    QVERIFY(write_pages(build(QStringLiteral("7"), first_style()), folder));
    bw_test_browser::driven_browser reader;
    QVERIFY(reader.open(820, 700));
    reader.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.getElementById('screen')")));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("document.readyState == 'complete'")));
    QVERIFY(wait_in_frame(reader, "control", QStringLiteral("bw_confirm = function () { return true; }, bw_finish(), true")));
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("!!document.getElementById('bw_results')")));
    // Its words stand off the frame's left edge, as a page's do.
    const QJsonValue left = reader.eval_in_frame(
        QStringLiteral("screen"), QStringLiteral("document.querySelector('#bw_results p').getBoundingClientRect().left"));
    QVERIFY2(left.toDouble() >= 16, qPrintable(QString::number(left.toDouble())));
    picture(reader, QStringLiteral("export_results"));
    QVERIFY(reader.eval_in_frame(QStringLiteral("control"), QStringLiteral("bw_to_screen({go: 'blank.html'}), true")).toBool());
    QVERIFY(wait_in_frame(reader, "screen", QStringLiteral("/blank\\.html$/.test(location.pathname) && !!document.getElementById('bw_results')")));
}

// The screens menu's first entry is no screen: chosen, the menu still names
// the screen shown.
void test_exam_in_browser::screens_menu_names_the_screen_shown()
{
    bw_test_browser::driven_browser browser;
    const std::unique_ptr<exam_preview> preview =
        open_fields(browser, QStringLiteral("<forward_only>0</forward_only><show_unfinished_menu>1</show_unfinished_menu>"));
    QVERIFY2(preview, where(browser));
    QVERIFY(tab_to(browser, QStringLiteral("control/bw_unfinished")));
    const QString menu = QStringLiteral("control.document.getElementById('bw_unfinished')");
    QCOMPARE(js(browser, menu + QStringLiteral(".selectedIndex")).toInt(), 1);
    browser.key(QStringLiteral("ArrowUp"));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, QStringLiteral("shown_page() + ' ' + %1.selectedIndex").arg(menu)).toString(), QStringLiteral("q0.html 1"));
    picture(browser, QStringLiteral("screens_menu_first_entry"));
}

// A megabyte pasted into a field stops at the field's limit, which the page
// names; the run data is about as long as the answers; a post the server
// refuses leaves the attempt as it was, says so in the page, and is kept
// when the exam is opened again.
void test_exam_in_browser::long_answer_keeps_the_attempt()
{
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), first_style(), QStringLiteral("<forward_only>0</forward_only>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    QVERIFY(preview.listening());
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(820, 700));
    browser.go(preview.address());
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), where(browser));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    const int field = 4;
    for (int k = 0; k < field; ++k) {
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(k)), where(browser));
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    }
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html')").arg(field)), where(browser));
    click(browser, QStringLiteral("answer_rect(%1)").arg(field));
    QVERIFY(wait_js(browser, QStringLiteral("focused().indexOf('screen/' + answer(%1)) == 0").arg(field)));

    QString words;
    while (words.size() < 1024 * 1024)
        words += QStringLiteral("ab, cd, ef, ");
    browser.type(words);
    const QString message = QStringLiteral("screen_doc().getElementById('screen_message')");
    QVERIFY2(wait_js(browser, QStringLiteral("control.g_screen_user_answers[%1][0].length == 10000 && %2.style.display == 'block'").arg(field).arg(message)),
             qPrintable(js(browser, QStringLiteral("control.g_screen_user_answers[%1][0].length + ' ' + %2.outerHTML").arg(field).arg(message)).toString()));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById(answer(%1)).value.length").arg(field)).toInt(), 10000);
    QCOMPARE(js(browser, message + QStringLiteral(".textContent")).toString(), QStringLiteral("An answer holds at most 10000 characters."));

    // The run data of a megabyte's answer, and of an answer all of commas. The screen times stay as they
    // are while measuring: a time gaining a digit between two measures would count as the answer's.
    const QString run_data_of = QStringLiteral(
        "(function (answer) { var kept = control.g_screen_user_answers[%1][0]; control.g_screen_user_answers[%1][0] = answer;"
        " var note = control.bw_note_time; control.bw_note_time = function () {};"
        " var size = new Blob([control.bw_run_data()]).size; control.bw_note_time = note;"
        " control.g_screen_user_answers[%1][0] = kept; return size; })").arg(field);
    const int base = js(browser, run_data_of + QStringLiteral("('')")).toInt();
    const int of_words = js(browser, run_data_of + QStringLiteral("('ab, cd, ef, '.repeat(87382))")).toInt() - base;
    const int of_commas = js(browser, run_data_of + QStringLiteral("(','.repeat(1048576))")).toInt() - base;
    qInfo() << "run data of 1 MB of words and commas:" << of_words << "bytes; of 1 MB of commas:" << of_commas << "bytes";
    QVERIFY2(of_words <= 1048584 * 3 / 2, qPrintable(QString::number(of_words)));

    // An answer the page's limit never let in, over what the server takes:
    // the candidate is told it can never be sent, not to try again.
    QVERIFY(js(browser, QStringLiteral("control.g_screen_user_answers[%1][0] = ','.repeat(1450000), true").arg(field)).toBool());
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
    const QString too_large = script_text(bw_string(specification).get_string(QStringLiteral("publish.answers_too_large")));
    answer_questions(browser, [&] { return js(browser, message + QStringLiteral(".textContent == %1").arg(too_large)).toBool(); });
    QVERIFY2(wait_js(browser, message + QStringLiteral(".textContent == %1 && %2.style.display == 'block'").arg(too_large, message)), where(browser));
    QCOMPARE(js(browser, QStringLiteral("control.document.getElementById('bw_status').textContent")).toString(),
             bw_string(specification).get_string(QStringLiteral("publish.answers_too_large")));
    QVERIFY(preview.exam_status() != 3);
    QVERIFY2(js(browser, QStringLiteral("loaded('q%1.html')").arg(field)).toBool(), where(browser));

    // Opened again, the attempt is as it was.
    js(browser, QStringLiteral("window.bw_before_reload = true"));
    browser.reload();
    QVERIFY2(wait_js(browser, QStringLiteral("!window.bw_before_reload && loaded('q%1.html')").arg(field)), where(browser));
    QCOMPARE(js(browser, QStringLiteral("control.g_screen_user_answers[0][0] + ' ' + control.g_screen_user_answers[%1][0].length").arg(field)).toString(),
             QStringLiteral("1 1450000"));

    // Made short again, with every character the run data must carry, it is sent and scored.
    const QString odd = QStringLiteral("x \"a\", 'b' <c> [d] +e 50% __bw_comma__ bwend\\ f");
    QVERIFY(js(browser, QStringLiteral("control.g_screen_user_answers[%1][0] = %2, true").arg(field).arg(script_text(odd))).toBool());
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.getElementById('bw_total') != null")), where(browser));
    QVERIFY2(js(browser, QStringLiteral("document.body.innerText")).toString().contains(odd),
             qPrintable(js(browser, QStringLiteral("document.body.innerText")).toString()));
    // No pop-up, and nothing failed but the refused post, answered as too large. Only the reload asked whether to leave.
    QCOMPARE(browser.dialogs, QStringList{QStringLiteral("beforeunload")});
    // A frame's load cut short by the reload (aborted, on a busy machine) is no failure.
    QStringList failed;
    for (const QString &load : std::as_const(browser.failed_loads))
        if (!load.startsWith(QLatin1String("net::ERR_ABORTED")))
            failed << load;
    QVERIFY2(failed.size() == 1 && failed.constFirst().startsWith(QStringLiteral("413 "))
                 && failed.constFirst().endsWith(QStringLiteral("/end_exam.html")),
             qPrintable(browser.failed_loads.join(QStringLiteral("; "))));
}

// Every screen kind (the drag with its words, as the editor publishes it
// without a picture), unmarked and marked, the preparation screen with its
// start button and a picture, the pages the exam carries beside them, the
// control bar with every control, the finish question and the results page
// of the shipped results template, and an export's results page: nothing an
// accessibility checker finds, in each shipped style.
void test_exam_in_browser::accessible_in_every_style()
{
    QFETCH(QString, style);
    QFile shipped(bw_test::built_program_folder() + QStringLiteral("/resources/pdb/db.bweset"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QString database = bw_test::decipher(shipped.readAll());
    const QString options = QStringLiteral("<results_template>1</results_template><mark_button>1</mark_button><cheat_button>1</cheat_button>"
                                           "<show_unfinished_menu>1</show_unfinished_menu><forward_only>0</forward_only>"
                                           "<show_overall_score>1</show_overall_score>")
                            + QLatin1String(timed_options);
    QImage one(8, 8, QImage::Format_RGB32);
    one.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    one.save(&buffer, "PNG");
    const QString preparation = object(30, 11, box(40, 40, 100, 40))
                                + object(31, 3, box(200, 40, 60, 40) + QStringLiteral("<image>") + QString::fromLatin1(png.toBase64())
                                                    + QStringLiteral("</image>"));
    const QHash<QString, QByteArray> files = build(QStringLiteral("2"), style, options, QString(), database, false, preparation);
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    const QString name = QDir(style).dirName();
    {
        // The pages beside the screens, each opened on its own; the results page before the end says so.
        bw_test_browser::driven_browser pages;
        QVERIFY(preview.listening() && pages.open(820, 700));
        for (const char *page : {"blank.html", "screen_size.html", "p0.html", "end_exam.html"}) {
            pages.go(preview.address() + QLatin1String(page));
            QVERIFY(pages.wait_for(QStringLiteral("document.readyState == 'complete' && document.body != null")));
            pages.pause(300);
            const QString found = js(pages, QStringLiteral("a11y(document).join('; ')")).toString();
            QVERIFY2(found.isEmpty(), qPrintable(name + QLatin1Char(' ') + QLatin1String(page) + QStringLiteral(": ") + found));
        }
    }
    bw_test_browser::driven_browser browser;
    QVERIFY2(first_screen_drawn(preview, browser), where(browser));
    for (int k = 0; k < kind_screens().size(); ++k) {
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('q%1.html') && screen_doc().getElementById(last_answer(%1)).getAttribute('aria-label') != null").arg(k)),
                 where(browser));
        QString found = js(browser, QStringLiteral("a11y_exam()")).toString();
        QVERIFY2(found.isEmpty(), qPrintable(name + QLatin1Char(' ') + found));
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
        QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById('overall_score_panel').style.visibility == 'visible'")));
        QVERIFY(frames_settled(browser));
        found = js(browser, QStringLiteral("a11y_exam()")).toString();
        QVERIFY2(found.isEmpty(), qPrintable(name + QStringLiteral(" marked ") + found));
        if (k + 1 < kind_screens().size())
            click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    }
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
    QVERIFY(wait_js(browser, QStringLiteral("control.getComputedStyle(control.document.getElementById('bw_dialog')).display != 'none'")));
    const QString asked = js(browser, QStringLiteral("a11y(control.document).join('; ')")).toString();
    QVERIFY2(asked.isEmpty(), qPrintable(name + QStringLiteral(" finish question: ") + asked));
    browser.key(QStringLiteral("Escape"));
    QVERIFY(wait_js(browser, QStringLiteral("control.getComputedStyle(control.document.getElementById('bw_dialog')).display == 'none'")));
    finish_by_clicks(browser, preview);
    QCOMPARE(preview.exam_status(), 3);
    QVERIFY2(wait_js(browser, QStringLiteral("document.querySelector('.bw_total') != null")), where(browser));
    const QString results = js(browser, QStringLiteral("a11y(document).join('; ')")).toString();
    QVERIFY2(results.isEmpty(), qPrintable(name + QStringLiteral(" results: ") + results));

    // The export from disk: its bar, and the results page it writes into the screen's frame.
    QTemporaryDir folder;
    QVERIFY(write_pages(build(QStringLiteral("7"), style, options, QString(), database, false), folder));
    bw_test_browser::driven_browser reader;
    QVERIFY(reader.open(820, 700));
    reader.go(QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html"))).toString());
    const auto checked = [&reader](const char *frame, const QString &condition) {
        const QString code = QStringLiteral("(function () {") + QLatin1String(accessibility_checker) + QStringLiteral("if (!(")
                             + condition + QStringLiteral(")) return null; return a11y(document).join('; '); })()");
        const QDeadlineTimer limit(bw_test_browser::run_limit_ms);
        while (!limit.hasExpired()) {
            const QJsonValue found = reader.eval_in_frame(QLatin1String(frame), code);
            if (found.isString())
                return found.toString();
            reader.pause(100);
        }
        return QStringLiteral("never ready");
    };
    QString found = checked("control", QStringLiteral("document.readyState == 'complete' && g_screen_user_answers"));
    QVERIFY2(found.isEmpty(), qPrintable(name + QStringLiteral(" export bar: ") + found));
    QVERIFY(reader.eval_in_frame(QStringLiteral("control"), QStringLiteral("bw_confirm = function () { return true; }, bw_finish(), true")).toBool());
    found = checked("screen", QStringLiteral("document.getElementById('bw_results') != null"));
    QVERIFY2(found.isEmpty(), qPrintable(name + QStringLiteral(" export results: ") + found));
}

// A style folder with no pictures at all: the bar's controls and the marks
// are words, which work as the pictures would.
void test_exam_in_browser::style_without_images_shows_words()
{
    const std::unique_ptr<QTemporaryDir> bare = style_without_images();
    QVERIFY(bare);
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), bare->path() + QLatin1Char('/'), QStringLiteral("<mark_button>1</mark_button>"));
    QVERIFY(files.contains(QStringLiteral("control.html")));
    check_built_without_images(files);
    if (QTest::currentTestFailed())
        return;
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY2(first_screen_drawn(preview, browser), where(browser));
    // No picture of the bar is left, broken; each control is a button of its words.
    QCOMPARE(js(browser, QStringLiteral("control.document.querySelectorAll('img').length")).toInt(), 0);
    QCOMPARE(js(browser, QStringLiteral("['bw_back', 'bw_forward', 'bw_mark', 'bw_finish'].map(function (id) {"
                                        " var b = control.document.getElementById(id); return b.tagName + ' ' + b.textContent; }).join(',')")).toString(),
             QStringLiteral("BUTTON Back,BUTTON Forward,BUTTON Mark,BUTTON Finish"));
    QCOMPARE(js(browser, QStringLiteral("a11y(control.document).join('; ')")).toString(), QString());
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
    const QString tick = QStringLiteral("screen_doc().getElementById(answer(0) + '_tick')");
    QVERIFY(wait_js(browser, tick + QStringLiteral(".style.visibility == 'visible'")));
    QCOMPARE(js(browser, tick + QStringLiteral(".tagName + ' ' + ") + tick + QStringLiteral(".textContent + ' ' + ") + tick
                             + QStringLiteral(".getAttribute('aria-label') + ' ' + (") + tick + QStringLiteral(".getBoundingClientRect().width > 10)"))
                 .toString(),
             QStringLiteral("SPAN \u2713 Right true"));
    QCOMPARE(js(browser, QStringLiteral("screen_doc().getElementById(answer(0) + '_cross').style.visibility")).toString(),
             QStringLiteral("hidden"));
    picture(browser, QStringLiteral("style_without_images"));
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q1.html')")), where(browser));
}

// In the same bare style the screens' own pictures are words too: the start
// button says so, a select button is a box that shows its tick, the true/false
// halves say "True" and "False", each pressed state shown; they answer as before.
void test_exam_in_browser::answers_in_words_without_images()
{
    const std::unique_ptr<QTemporaryDir> bare = style_without_images();
    QVERIFY(bare);
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), bare->path() + QLatin1Char('/'), QStringLiteral("<forward_only>0</forward_only>"), {}, {}, true,
              object(30, 11, box(40, 40, 100, 40)));
    check_built_without_images(files);
    if (QTest::currentTestFailed())
        return;
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY2(first_screen_drawn(preview, browser), where(browser));
    // What of the screen is a picture that did not load, and what a part shows in words (its own or drawn by its style).
    const QString broken = QStringLiteral("Array.prototype.filter.call(screen_doc().images, function (i) { return !i.naturalWidth; })"
                                          ".map(function (i) { return i.getAttribute('src'); }).join(',')");
    const QString shown = QStringLiteral("(function (n) { var after = n.ownerDocument.defaultView.getComputedStyle(n, '::after').content;"
                                         " return (n.textContent + (after == 'none' ? '' : after.replace(/\"/g, ''))).trim(); })");
    QCOMPARE(js(browser, broken).toString(), QString());
    const QString button = QStringLiteral("screen_doc().getElementById(answer(0))");
    QCOMPARE(js(browser, button + QStringLiteral(".getAttribute('role') + '|' + ") + shown + QStringLiteral("(") + button + QStringLiteral(")")).toString(),
             QStringLiteral("button|"));
    QVERIFY(js(browser, QStringLiteral("answer_rect(0).w >= 24 && answer_rect(0).h >= 24")).toBool());
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    QVERIFY(wait_js(browser, button + QStringLiteral(".getAttribute('aria-pressed') == 'true'")));
    QCOMPARE(js(browser, shown + QStringLiteral("(") + button + QStringLiteral(")")).toString(), QStringLiteral("\u2713"));
    QCOMPARE(js(browser, QStringLiteral("a11y(screen_doc()).join('; ')")).toString(), QString());
    picture(browser, QStringLiteral("words_button"));

    for (const QString &page : {QStringLiteral("q1.html"), QStringLiteral("q2.html")}) {
        click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_forward'))"));
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('%1') && screen_doc().getElementById(answer(%2)).getAttribute('aria-label') != null")
                                      .arg(page, page.mid(1, 1))),
                 where(browser));
    }
    QCOMPARE(js(browser, broken).toString(), QString());
    const QString halves = QStringLiteral("['_true', '_false'].map(function (half) { return ") + shown
                           + QStringLiteral("(screen_doc().getElementById(answer(2) + half)); }).join(',')");
    QCOMPARE(js(browser, halves).toString(), QStringLiteral("True,False"));
    click(browser, QStringLiteral("answer_rect(2, '_false')"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[2][0] == 2")));
    QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById(answer(2) + '_false').getAttribute('aria-pressed') == 'true'")));
    // The pressed half is drawn otherwise than the other.
    QVERIFY(js(browser, QStringLiteral("['_true', '_false'].map(function (half) { return screen_doc().defaultView.getComputedStyle("
                                       "screen_doc().getElementById(answer(2) + half)).backgroundColor; }).reduce(function (a, b) { return a != b; })"))
                .toBool());
    QCOMPARE(js(browser, QStringLiteral("a11y(screen_doc()).join('; ')")).toString(), QString());
    picture(browser, QStringLiteral("words_true_false"));

    // The preparation page, on its own, shows its start button in words.
    browser.go(preview.address() + QStringLiteral("p0.html"));
    QVERIFY(wait_js(browser, QStringLiteral("document.readyState == 'complete' && document.querySelector('.bw_start_button') != null"
                                            " && Array.prototype.every.call(document.images, function (i) { return i.complete; })")));
    QCOMPARE(js(browser, QStringLiteral("Array.prototype.filter.call(document.images, function (i) { return !i.naturalWidth; }).length")).toInt(), 0);
    QCOMPARE(js(browser, shown + QStringLiteral("(document.querySelector('.bw_start_button'))")).toString(), QStringLiteral("Start"));
    picture(browser, QStringLiteral("words_start"));
}

// A style that lacks the select button's chosen image and the true/false
// face's "true" image: choosing shows the main image there, never a broken
// picture, and the states whose images the style has still show them.
void test_exam_in_browser::a_state_without_its_image_shows_the_main_image()
{
    // Beside the shipped styles: the build reads a style folder only inside the user's databases.
    QTemporaryDir partial(personal_database + QStringLiteral("styles/partial-XXXXXX"));
    QVERIFY(partial.isValid());
    const QDir full(first_style());
    for (const QString &name : full.entryList(QDir::Files))
        if (name != QLatin1String("round_3.png") && name != QLatin1String("tf_4.png"))
            QVERIFY(QFile::copy(full.filePath(name), partial.filePath(name)));
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), partial.path() + QLatin1Char('/'), QStringLiteral("<forward_only>0</forward_only>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY2(first_screen_drawn(preview, browser), where(browser));
    // The face's image once it and every picture of the screen have loaded, or what is broken.
    const QString face = QStringLiteral(
        "(function (face) { var images = Array.prototype.slice.call(screen_doc().images);"
        " if (!images.every(function (i) { return i.complete; })) return '';"
        " var broken = images.filter(function (i) { return !i.naturalWidth; });"
        " if (broken.length) return 'broken ' + broken.map(function (i) { return i.getAttribute('src'); }).join(',');"
        " var src = face.getAttribute('src'); return src.substring(src.lastIndexOf('/') + 1); })(%1)");
    // Waits for the image the face should show, or for a broken picture; what it then shows.
    const auto shown = [&browser](const QString &of, const char *image) {
        wait_js(browser, QStringLiteral("(function (r) { return r == '%1' || r.indexOf('broken') == 0; })(%2)").arg(QLatin1String(image), of));
        return js(browser, of).toString();
    };
    const QString button = face.arg(QStringLiteral("screen_doc().getElementById(answer(0))"));
    QCOMPARE(shown(button, "round_1.png"), QStringLiteral("round_1.png"));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById(answer(0)).getAttribute('aria-pressed') == 'true'")));
    QVERIFY(frames_settled(browser));
    QCOMPARE(shown(button, "round_1.png"), QStringLiteral("round_1.png"));

    for (const QString &page : {QStringLiteral("q1.html"), QStringLiteral("q2.html")}) {
        click(browser, QString::fromLatin1(forward_button));
        QVERIFY2(wait_js(browser, QStringLiteral("loaded('%1') && screen_doc().getElementById(answer(%2)).getAttribute('aria-label') != null")
                                      .arg(page, page.mid(1, 1))),
                 where(browser));
    }
    const QString true_false = face.arg(QStringLiteral("screen_doc().getElementById(answer(2) + '_face')"));
    QCOMPARE(shown(true_false, "tf_1.png"), QStringLiteral("tf_1.png"));
    // True, false, true again: the false image the style has shows; "true" never keeps it.
    const struct { const char *half; int answer; const char *image; } choices[] = {
        {"_true", 1, "tf_1.png"}, {"_false", 2, "tf_5.png"}, {"_true", 1, "tf_1.png"}};
    for (const auto &choice : choices) {
        click(browser, QStringLiteral("answer_rect(2, '%1')").arg(QLatin1String(choice.half)));
        QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[2][0] == %1").arg(choice.answer)));
        QVERIFY(frames_settled(browser));
        QCOMPARE(shown(true_false, choice.image), QLatin1String(choice.image));
    }
    picture(browser, QStringLiteral("true_false_without_true_image"));
}

// The score panels are the place of a mark: nothing shows of them until the
// answer is marked, then they show and are filled.
void test_exam_in_browser::score_panels_wait_for_the_mark()
{
    const QHash<QString, QByteArray> files =
        build(QStringLiteral("2"), first_style(), QStringLiteral("<mark_button>1</mark_button><show_overall_score>1</show_overall_score>"));
    exam_preview preview(specification, files, QStringLiteral("<name>Every kind</name><bwid>K1</bwid>"),
                         QStringLiteral("<first_name>Ann</first_name><last_name>Lee</last_name>"));
    bw_test_browser::driven_browser browser;
    QVERIFY2(first_screen_drawn(preview, browser), where(browser));
    // Each part of both panels: shown or not, and the bar's width against its full width.
    const QString panels = QStringLiteral(
        "[answer(0), 'overall_score'].map(function (id) { return ['_shade', '_min', '_panel', '_bar', '_max', '_score'].map(function (part) {"
        "  var node = screen_doc().getElementById(id + part);"
        "  return screen_doc().defaultView.getComputedStyle(node).visibility == 'visible' ? 'shown' : 'hidden'; }).join(' ')"
        "  + ' ' + screen_doc().getElementById(id + '_bar').offsetWidth + '/' + screen_doc().getElementById(id + '_bar').getAttribute('data-full'); }).join(', ')");
    const QString unseen = QStringLiteral("hidden hidden hidden hidden hidden hidden");
    const QString before = js(browser, panels).toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^") + unseen + QStringLiteral(" 0/\\d+, ") + unseen + QStringLiteral(" 0/\\d+$")).match(before).hasMatch(),
             qPrintable(before));
    click(browser, QStringLiteral("answer_rect(0)"));
    QVERIFY(wait_js(browser, QStringLiteral("control.g_screen_user_answers[0][0] == 1")));
    QVERIFY(frames_settled(browser));
    QCOMPARE(js(browser, panels).toString(), before);
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_mark'))"));
    QVERIFY(wait_js(browser, QStringLiteral("screen_doc().getElementById(answer(0) + '_panel').style.visibility == 'visible'")));
    const QString shown = QStringLiteral("shown shown shown shown shown shown");
    const QString after = js(browser, panels).toString();
    // Full marks fill both bars.
    QVERIFY2(QRegularExpression(QStringLiteral("^") + shown + QStringLiteral(" (\\d+)/\\1, ") + shown + QStringLiteral(" (\\d+)/\\2$")).match(after).hasMatch(),
             qPrintable(after));
    QVERIFY(js(browser, QStringLiteral("screen_doc().getElementById(answer(0) + '_score').textContent")).toString().endsWith(QStringLiteral("2.00")));
    picture(browser, QStringLiteral("score_panels_marked"));
}


BW_TEST_MAIN(test_exam_in_browser)
#include "test_exam_in_browser.moc"
