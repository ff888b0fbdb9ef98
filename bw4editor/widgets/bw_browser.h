#ifndef BW_BROWSER_H
#define BW_BROWSER_H

#include <QUrl>

#include <functional>

// Handing an address to the user's browser or mail program goes through
// open, so that tests see the address and play a desktop that has none.
class bw_browser
{
public:
    // failed runs once when nothing took the address: at once, or later from
    // the event loop, when the desktop's opener gives up.
    using hook = std::function<void(const QUrl &url, std::function<void()> failed)>;

    static void standard(const QUrl &url, std::function<void()> failed);

    static inline hook open = standard;
};

#endif
