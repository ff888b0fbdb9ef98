// Compiles the tests' shared precompiled header; see bw_test_pch.h.
