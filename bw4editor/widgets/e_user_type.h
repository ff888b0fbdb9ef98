#ifndef E_USER_TYPE_H
#define E_USER_TYPE_H

// The type of a station user, as records and settings carry it.
enum e_user_type : int {
    ut_guest = 0,
    ut_candidate = 1,
    ut_tutor = 2,
    ut_learning_manager = 3,
    ut_database_manager = 4,
    ut_super_user = 5
};

#endif
