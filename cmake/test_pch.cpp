// The one source of qm_test_pch, the target that makes the test programs' shared precompiled
// header (cmake/qm.cmake); it defines nothing.
