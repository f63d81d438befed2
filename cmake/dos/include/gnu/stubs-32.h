/* glibc asks for this list of the functions it lacks; the DOS build uses none of them. */
