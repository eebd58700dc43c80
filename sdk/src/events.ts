// Events with their payloads typed: the shell's own window events by name,
// and the application's own, which a team may type by augmenting AppEvents.

import { member } from "./members.js";

/** The shell's window events and their payloads (sizes and positions in physical pixels). */
export type WindowEvents = PavoDesktop.WindowEvents;
export type WindowEventName = keyof WindowEvents;

/**
 * The application's own events, empty until a team declares them:
 * `declare module "@pavo/desktop" { interface AppEvents { "document-saved": { id: number } } }`.
 */
export interface AppEvents {}

/**
 * An application event name that AppEvents does not type: anything but the
 * shell's reserved `pavo://` prefix.
 */
export type AppEventName<N extends string> = N extends `pavo://${string}` ? never : N extends keyof AppEvents ? never : N;

export type Event<T> = PavoDesktop.Event<T>;
export type EventTarget = PavoDesktop.EventTarget;
export type ListenOptions = PavoDesktop.ListenOptions;
/** Removes the listener again. */
export type UnlistenFn = PavoDesktop.UnlistenFn;

const events = member("event");

export function listen<K extends WindowEventName>(
  event: K,
  handler: (event: Event<WindowEvents[K]>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;
export function listen<K extends keyof AppEvents & string>(
  event: K,
  handler: (event: Event<AppEvents[K]>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;
export function listen<T = unknown, N extends string = string>(
  event: AppEventName<N>,
  handler: (event: Event<T>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;
/** Resolves with the function that removes the listener. */
export function listen(event: string, handler: (event: Event<unknown>) => void, options?: ListenOptions) {
  return events.listen(event, handler, options);
}

export function once<K extends WindowEventName>(
  event: K,
  handler: (event: Event<WindowEvents[K]>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;
export function once<K extends keyof AppEvents & string>(
  event: K,
  handler: (event: Event<AppEvents[K]>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;
export function once<T = unknown, N extends string = string>(
  event: AppEventName<N>,
  handler: (event: Event<T>) => void,
  options?: ListenOptions
): Promise<UnlistenFn>;
/** Like listen; the listener is removed before its handler first runs. */
export function once(event: string, handler: (event: Event<unknown>) => void, options?: ListenOptions) {
  return events.once(event, handler, options);
}

export function emit<K extends keyof AppEvents & string>(event: K, payload: AppEvents[K]): Promise<null>;
export function emit<N extends string>(event: AppEventName<N>, payload?: unknown): Promise<null>;
/** Every listener of that name hears it. The shell's `pavo://` names are refused by the types. */
export function emit(event: string, payload?: unknown) {
  return events.emit(event, payload);
}

export function emitTo<K extends keyof AppEvents & string>(target: EventTarget, event: K, payload: AppEvents[K]): Promise<null>;
export function emitTo<N extends string>(target: EventTarget, event: AppEventName<N>, payload?: unknown): Promise<null>;
/** Only the listeners the target reaches hear it. */
export function emitTo(target: EventTarget, event: string, payload?: unknown) {
  return events.emitTo(target, event, payload);
}
