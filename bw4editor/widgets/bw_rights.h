#ifndef BW_RIGHTS_H
#define BW_RIGHTS_H

#include <functional>

// The slots that ask the station to act for the user check the user's right
// themselves, and pass the answer through granted. It keeps the answer; a
// test replaces it, for as long as it needs, to switch the editor's own
// checks off and meet the station's, then puts it back.
class bw_rights
{
public:
    using hook = std::function<bool(bool allowed)>;

    static bool as_checked(bool allowed) { return allowed; }

    static inline hook granted = as_checked;
};

#endif
