// The C library's error number, which the C++ library's sleep reads; nothing here ever sets it.

extern "C" int* __errno_location() {
  static int error_number = 0;
  return &error_number;
}
