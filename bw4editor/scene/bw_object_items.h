#ifndef BW_OBJECT_ITEMS_H
#define BW_OBJECT_ITEMS_H

#include <initializer_list>

// Runs f on every item given that exists. An object has the items of one
// kind only, so a list of every kind's items reaches exactly its own.
template <typename F, typename... T> void bw_each_item(F &&f, T *...items)
{
    (void)std::initializer_list<int>{(items ? (f(items), 0) : 0)...};
}

#endif
