#!/usr/bin/python3
"""An independent C caller of ElementsBasic's entry points (ctypes).

elementlibrary_peer.py LIBRARY STEP ...
  count        prints ElementCount()
  info:N       prints "result type name" of ElementInfo(N, ...) into an
               80-character buffer
  language:X   prints SetLanguage(X)'s result
"""
import ctypes
import sys


def main():
    library = ctypes.CDLL(sys.argv[1])
    library.ElementCount.restype = ctypes.c_int
    library.ElementInfo.argtypes = [ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.c_wchar_p]
    library.ElementInfo.restype = ctypes.c_int
    library.SetLanguage.argtypes = [ctypes.c_wchar_p]
    library.SetLanguage.restype = ctypes.c_int
    for step in sys.argv[2:]:
        command, _, argument = step.partition(":")
        if command == "count":
            print(library.ElementCount())
        elif command == "info":
            element_type = ctypes.c_int(12345)
            name = ctypes.create_unicode_buffer(80)
            result = library.ElementInfo(int(argument), ctypes.byref(element_type), name)
            print(result, element_type.value, name.value)
        elif command == "language":
            print(library.SetLanguage(argument))
        else:
            sys.exit("unknown step " + step)


if __name__ == "__main__":
    main()
