// The id another build tree gave its modules.
extern "C" __attribute__((visibility("default"))) const char *brimlow_module_build_id() {
    return "20260101T000000Z-0123456789abcdef";
}
