// The page's one door to the desktop program: the command-call function that the program's init
// script puts on every page it shows. In an ordinary browser it is missing, and the page is in web mode.

/** Calls a native command; yields its JSON answer or fails with the command's error text. */
export type ShellInvoke = (name: string, args?: Record<string, unknown>) => Promise<unknown>;

/** The global the desktop program's init script defines before the page's own script runs. */
export const shellGlobalName = '__GIRANDEL_SHELL__';

/**
 * The command-call function, or null in web mode. Looked up at every use rather than once, so a page
 * (or a test) that gains or loses the shell later is seen as it is now.
 */
export function getShellInvoke(scope: object = globalThis): ShellInvoke | null {
  try {
    const shell = (scope as Record<string, unknown>)[shellGlobalName];
    if (shell === null || typeof shell !== 'object') return null;
    const invoke = (shell as { invoke?: unknown }).invoke;
    if (typeof invoke !== 'function') return null;
    // Called as a method: the shell's function may rely on `this`.
    return (name, args) => invoke.call(shell, name, args) as Promise<unknown>;
  } catch {
    // A hostile or half-built global reads as no shell at all.
    return null;
  }
}

/** Desktop mode: a shell is present. */
export function isDesktopShell(scope: object = globalThis): boolean {
  return getShellInvoke(scope) !== null;
}

const errorFields = ['message', 'error', 'details', 'cause'] as const;

function nonBlank(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

function textOfField(value: unknown): string | null {
  if (value instanceof Error) return nonBlank(value.message);
  return nonBlank(value);
}

/**
 * The text of a failure, or null when it has none worth showing. The native side rejects with the
 * bare error text, but a shell, a promise chain or a thrown value can wrap it in an object.
 */
export function describeError(value: unknown): string | null {
  try {
    const text = nonBlank(value);
    if (text !== null) return text;
    if (typeof value === 'string' || value === null || value === undefined) return null;
    if (value instanceof Error) {
      const message = nonBlank(value.message);
      if (message !== null) return message;
    }
    if (typeof value === 'object') {
      for (const field of errorFields) {
        const fieldText = textOfField((value as Record<string, unknown>)[field]);
        if (fieldText !== null) return fieldText;
      }
    }
    const json = JSON.stringify(value);
    return typeof json === 'string' && json !== '{}' ? json : null;
  } catch {
    // Throwing getters, cycles and BigInts: nothing to say.
    return null;
  }
}
