// The target that compiles GoogleTest's precompiled header for the test suites; it has no code of
// its own.
